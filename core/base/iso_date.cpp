#include "base/iso_date.h"

#include <cstdio>
#include <ctime>

namespace rediv {

std::optional<int> fixedDigits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool plausibleDateFields(int month, int day, int hour, int minute, int second) {
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 && minute <= 59 && second <= 60;
}

std::string isoDateText(std::chrono::sys_seconds date) {
    std::time_t t = date.time_since_epoch().count();
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

std::optional<std::chrono::sys_seconds> parseISODate(std::string_view text) {
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    auto year = fixedDigits(text, 0, 4), month = fixedDigits(text, 5, 2), day = fixedDigits(text, 8, 2);
    auto hour = fixedDigits(text, 11, 2), minute = fixedDigits(text, 14, 2), second = fixedDigits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second ||
        !plausibleDateFields(*month, *day, *hour, *minute, *second))
        return std::nullopt;
    std::chrono::year_month_day ymd{std::chrono::year(*year), std::chrono::month(unsigned(*month)),
                                    std::chrono::day(unsigned(*day))};
    if (!ymd.ok())
        return std::nullopt;
    return std::chrono::sys_seconds(std::chrono::sys_days(ymd).time_since_epoch() + std::chrono::hours(*hour) +
                                    std::chrono::minutes(*minute) + std::chrono::seconds(*second));
}

} // namespace rediv
