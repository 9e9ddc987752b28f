#include "project/thai_dates.h"

#include <ctime>

#include "support/test_support.h"

namespace rediv {
namespace {

ProjectDate localTime(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    return ProjectDate(std::chrono::seconds(mktime(&tm)));
}

TEST(ThaiDates, DayMonthTimeUsesThaiMonthsAndGregorianDays) {
    EXPECT_EQ(ThaiDates::dayMonthTime(localTime(2027, 1, 5, 14, 30)), "5 ม.ค. 14:30");
}

TEST(ThaiDates, BuddhistDateCarriesTheBuddhistYear) {
    std::string label = ThaiDates::buddhistDateTime(localTime(2027, 1, 5, 14, 30));
    EXPECT_NE(label.find("2570"), std::string::npos) << label;
    EXPECT_NE(label.find("14:30"), std::string::npos) << label;
    EXPECT_EQ(label.find("2027"), std::string::npos) << label;
}

TEST(ProjectDate, IsoTextRoundTripsAndRejectsOtherForms) {
    ProjectDate date = ProjectDate(std::chrono::seconds(1'794'700'800));
    EXPECT_EQ(isoDateText(date), "2026-11-15T00:00:00Z");
    EXPECT_EQ(parseISODate("2026-11-15T00:00:00Z"), date);
    for (const char* bad : {"2026-11-15T00:00:00.5Z", "2026-11-15 00:00:00Z", "2026-11-15T00:00:00+07:00",
                            "2026-02-30T00:00:00Z", "", "x"})
        EXPECT_FALSE(parseISODate(bad)) << bad;
    EXPECT_EQ(plainDateText(ProjectDate{}), "1970-01-01 00:00:00 +0000");
    EXPECT_EQ(parseFileStamp(fileStamp(date)), date);
}

} // namespace
} // namespace rediv
