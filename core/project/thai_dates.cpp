#include "project/thai_dates.h"

#include <memory>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace rediv::ThaiDates {
namespace {

UDate toUDate(ProjectDate date) { return static_cast<UDate>(date.time_since_epoch().count()) * 1000.0; }

std::string format(const icu::DateFormat* formatter, ProjectDate date) {
    if (formatter == nullptr)
        return isoDateText(date);
    icu::UnicodeString text;
    formatter->format(toUDate(date), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

std::string dayMonthTime(ProjectDate date) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(icu::UnicodeString::fromUTF8("d MMM HH:mm"),
                                    icu::Locale("th_TH@calendar=gregorian"), status);
    if (U_FAILURE(status))
        return isoDateText(date);
    return format(&formatter, date);
}

std::string buddhistDateTime(ProjectDate date) {
    std::unique_ptr<icu::DateFormat> formatter(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kMedium, icu::DateFormat::kShort, icu::Locale("th_TH@calendar=buddhist")));
    return format(formatter.get(), date);
}

} // namespace rediv::ThaiDates
