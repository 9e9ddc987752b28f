#include "base/user_calendar.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace rediv {

UserCalendar UserCalendar::current() {
    UserCalendar calendar;
    calendar.localeID = icu::Locale::getDefault().getName();
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    if (zone) {
        icu::UnicodeString id;
        zone->getID(id);
        id.toUTF8String(calendar.timeZoneID);
    }
    return calendar;
}

std::optional<UserCalendar::MonthDay>
UserCalendar::monthDay(std::chrono::system_clock::time_point instant) const {
    const icu::UnicodeString zoneID = icu::UnicodeString::fromUTF8(timeZoneID);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone(zoneID), icu::Locale(localeID.c_str()), status));
    if (U_FAILURE(status) || !calendar)
        return std::nullopt;
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
    calendar->setTime(static_cast<UDate>(millis), status);
    // The calendar library counts months from 0.
    const int32_t month = calendar->get(UCAL_MONTH, status);
    const int32_t day = calendar->get(UCAL_DATE, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return MonthDay{month + 1, day};
}

} // namespace rediv
