#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/iso_date.h"

namespace rediv {

// A point in time to whole seconds, as project files store it.
using ProjectDate = std::chrono::sys_seconds;

// The present time, fraction dropped.
ProjectDate projectNow();


// "yyyyMMdd-HHmmss" in the local time zone, Gregorian calendar, ASCII digits:
// the stamp of backups, kept copies, request folders and project ids.
std::string fileStamp(ProjectDate date);
// The inverse of fileStamp for a stamp at the start of `text`.
std::optional<ProjectDate> parseFileStamp(std::string_view text);

// "1970-01-01 00:00:00 +0000": how issue lines print a date.
std::string plainDateText(ProjectDate date);

} // namespace rediv
