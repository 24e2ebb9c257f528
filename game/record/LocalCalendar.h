#pragma once
// LocalCalendar: the local calendar fields of a server time (seconds since 1970), as the daily
// rules compare them: days by (year, day of year), months by (year, month), the hour for the
// 05:00 rule. Local time follows the process's time zone (TZ). Pure functions.

#include <cstdint>

struct LOCAL_DATE {
    int year = 0;  // e.g. 2027
    int month = 0; // 1 .. 12
    int day = 0;   // day of the month, 1 .. 31
    int yday = 0;  // day of the year, 0 .. 365
    int hour = 0;  // 0 .. 23

    /** True when this date's (year, day of year) lies before other's. */
    bool isDayBefore(const LOCAL_DATE& other) const {
        return year < other.year || (year == other.year && yday < other.yday);
    }
    bool isSameMonth(const LOCAL_DATE& other) const { return year == other.year && month == other.month; }
};

/** The local calendar fields of t; all 0 when the C library cannot convert it. */
LOCAL_DATE localDateOf(int64_t t);
/** Days of month (1 .. 12) in year: 28 or 29 for February (Gregorian leap years), 30 or 31. */
int daysInMonth(int year, int month);
