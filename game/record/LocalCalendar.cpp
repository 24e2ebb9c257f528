/*
 * Converts a time to local calendar fields and counts the days of a month.
 */
#include "game/record/LocalCalendar.h"

#include <ctime>

LOCAL_DATE localDateOf(int64_t t) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    LOCAL_DATE d;
    if (!localtime_r(&tt, &tm)) return d;
    // The C library counts years from 1900 and months from 0: 127 and 0 become January 2027.
    // tm_yday keeps its start at 0.
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.yday = tm.tm_yday;
    d.hour = tm.tm_hour;
    return d;
}

int daysInMonth(int year, int month) {
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2: {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    default:
        return 31;
    }
}
