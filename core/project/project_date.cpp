#include "project/project_date.h"

#include <cstdio>
#include <ctime>

namespace rediv {

ProjectDate projectNow() { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); }

std::string fileStamp(ProjectDate date) {
    std::time_t t = date.time_since_epoch().count();
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d-%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buffer;
}

std::optional<ProjectDate> parseFileStamp(std::string_view text) {
    if (text.size() < 15 || text[8] != '-')
        return std::nullopt;
    auto year = fixedDigits(text, 0, 4), month = fixedDigits(text, 4, 2), day = fixedDigits(text, 6, 2);
    auto hour = fixedDigits(text, 9, 2), minute = fixedDigits(text, 11, 2), second = fixedDigits(text, 13, 2);
    if (!year || !month || !day || !hour || !minute || !second ||
        !plausibleDateFields(*month, *day, *hour, *minute, *second))
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = *year - 1900;
    tm.tm_mon = *month - 1;
    tm.tm_mday = *day;
    tm.tm_hour = *hour;
    tm.tm_min = *minute;
    tm.tm_sec = *second;
    tm.tm_isdst = -1;
    std::time_t t = mktime(&tm);
    if (t == static_cast<std::time_t>(-1))
        return std::nullopt;
    return ProjectDate(std::chrono::seconds(t));
}

std::string plainDateText(ProjectDate date) {
    std::string iso = isoDateText(date);
    return iso.substr(0, 10) + " " + iso.substr(11, 8) + " +0000";
}

} // namespace rediv
