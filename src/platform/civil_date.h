/*
** The civil calendar, leap years included, for the few places that need a real weekday.
*/
#pragma once

#include "platform/backend.h"

// The weekday of a date, 0 for Sunday .. 6 for Saturday.
int CivilWeekDay(int year, int month, int day);
// Today in local time, by the machine's clock.
SystemDate ClockDate();
