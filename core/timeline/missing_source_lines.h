#pragma once

#include <string>
#include <vector>

namespace rediv {

// The Thai lines of the missing-source report: one per missing file.
namespace MissingSourceLines {

// One place that uses a missing file: its URL text, the timeline second and why it counts as missing.
struct Hit {
    std::string url;
    double at = 0;
    std::string reason;
    friend bool operator==(const Hit&, const Hit&) = default;
};

// Per distinct URL, in order of first appearance: "• <file> (ที่ <t> วิ) — <reason>",
// or "(<n> จุด เริ่มที่ <t> วิ)" for several places, the earliest time
// counting and the first hit's reason; then a line break, three spaces and the folder.
std::vector<std::string> lines(const std::vector<Hit>& hits);

} // namespace MissingSourceLines
} // namespace rediv
