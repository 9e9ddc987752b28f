#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rediv {

// "2026-11-15T00:00:00Z": UTC, whole seconds, the one date form the core's
// files read and write.
std::string isoDateText(std::chrono::sys_seconds date);
std::optional<std::chrono::sys_seconds> parseISODate(std::string_view text);

// `count` ASCII digits at `at` as a number; nothing when any is missing or not a digit.
std::optional<int> fixedDigits(std::string_view text, std::size_t at, std::size_t count);
// Month 1–12, day 1–31, hour ≤ 23, minute ≤ 59, second ≤ 60.
bool plausibleDateFields(int month, int day, int hour, int minute, int second);

} // namespace rediv
