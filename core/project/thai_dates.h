#pragma once

#include <string>

#include "project/project_date.h"

namespace rediv {

// Dates shown to users in Thai, in the local time zone.
namespace ThaiDates {

// "5 ม.ค. 14:30": day, Thai short month, 24-hour time; Gregorian calendar.
std::string dayMonthTime(ProjectDate date);

// Abbreviated date and short time with the Buddhist-era year ("5 ม.ค. 2570 14:30").
std::string buddhistDateTime(ProjectDate date);

} // namespace ThaiDates

} // namespace rediv
