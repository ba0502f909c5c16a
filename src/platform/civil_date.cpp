#include "platform/civil_date.h"

#include <ctime>

int CivilWeekDay(int year, int month, int day) {
    // Days since 1970-01-01, which was a Thursday, counted in 400-year eras.
    int y = year - (month <= 2);
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long days = era * 146097 + doe - 719468;
    return static_cast<int>(((days % 7) + 11) % 7);
}

SystemDate ClockDate() {
    time_t t = time(nullptr);
    tm local;
    localtime_r(&t, &local);
    return SystemDate{static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
                      static_cast<uint16_t>(local.tm_mday), static_cast<uint16_t>(local.tm_wday)};
}
