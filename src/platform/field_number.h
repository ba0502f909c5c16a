/*
** The one number form of the program's text files (the rule numbers of Dates.Txt, the
** seconds of ORVANEL.INI): a field of two characters read as a whole number.
*/
#pragma once

#include <cstddef>

#include "platform/short_string.h"

// The field at 1-based column first, two characters wide (fewer at the text's end):
// leading blanks, then a sign, then decimal digits or "$" and hex digits, all to the end
// of the field. A field that is anything else (a digit and a slash, a lone sign,
// nothing) gives 0.
int FieldNumber(const char* text, size_t length, size_t first);
template <size_t N>
int FieldNumber(const ShortString<N>& text, size_t first) { return FieldNumber(text.Text, text.Length, first); }
