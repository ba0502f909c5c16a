ORDER FORM
Name: ______________
