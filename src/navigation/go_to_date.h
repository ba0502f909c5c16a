/*
** G on the screens of the key dispatcher: a prompt for a date, then the day change that
** PgUp or PgDn would make, to that date.
*/
#pragma once

void GoToDate();
