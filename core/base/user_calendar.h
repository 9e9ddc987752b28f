#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace rediv {

// A calendar as a locale id ("th_TH", "en_US@calendar=buddhist") and a
// time-zone id ("Asia/Bangkok"); the calendar system is the locale's own.
struct UserCalendar {
    std::string localeID;
    std::string timeZoneID;

    // The process's locale and time zone, read now.
    static UserCalendar current();

    struct MonthDay {
        int month = 0; // counted from 1, in the calendar's own numbering
        int day = 0;

        friend bool operator==(const MonthDay&, const MonthDay&) = default;
    };
    // The month and day of an instant in this calendar and zone; nothing when
    // the calendar cannot be made or cannot place the instant. An unknown
    // zone id is read as UTC, as the calendar library does.
    std::optional<MonthDay> monthDay(std::chrono::system_clock::time_point instant) const;

    friend bool operator==(const UserCalendar&, const UserCalendar&) = default;
};

} // namespace rediv
