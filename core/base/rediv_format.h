#pragma once

#include <cstdint>
#include <string>

namespace rediv {

// Short texts for times and money that users read and agent briefs quote.
// Other areas add their own formats beside these.
namespace RedivFormat {

// Elapsed clock time "m:ss" from seconds truncated toward zero (125.9 → "2:05").
std::string clock(double seconds);
// A timeline position "m:ss"; negative or not finite → "0:00". Minutes never wrap into hours.
std::string timecode(double seconds);
// A rounded length for a Thai sentence: "42 วินาที", "1:00 นาที"; not finite or ≤ 0 → "—".
std::string duration(double seconds);
// US dollars "$0.42"; zero, negative or not a number → "—".
std::string cost(double usd);
// "m:ss:ff" at the frame rate rounded to a whole number (at least 1).
std::string frameTimecode(double seconds, double fps);
// A file size in decimal units: "Zero KB", "512 bytes", "12 KB", "1.2 MB".
std::string fileSize(std::int64_t bytes);

} // namespace RedivFormat
} // namespace rediv
