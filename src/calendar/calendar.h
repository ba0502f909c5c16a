/*
** The day-of-year model: every day's content is addressed by DayOfYear, 1 for January 1
** and 365 for December 31. February always has 28 days, in every year.
*/
#pragma once

// Fills MonthDays and sets DayOfYear from Month and Day; does not normalise.
void ComputeDayOfYear();
// Folds DayOfYear into 1..365 (moving Year), derives Month and Day, and builds DateText
// in LineBuffer and DateCode in WorkString; NameTable slot 0 is its scratch.
void ComputeDateTexts();
// Reads the system date into Year, Month, Day and DayOfWeek.
void ReadSystemDate();
