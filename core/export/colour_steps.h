#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace rediv::FFmpegExport {

// The LUT filter text of a grade table (path already escaped); begins with ",".
std::string colorStep(const std::string& lut, bool still);

// A colour text as limited-range BT.709 (Y, Cb, Cr); unreadable colours count as white.
std::tuple<int, int, int> yuv709(std::string_view hex);

// The colour space and transfer of a source, lower case, "unknown" when not printed.
struct ColorTags {
    std::string space;
    std::string transfer;
    friend bool operator==(const ColorTags&, const ColorTags&) = default;
};
std::optional<ColorTags> parseColorTags(std::string_view printed);

// Asks ffprobe (20 s at most, under a keep-awake hold) for the first video
// stream's tags; none when it printed neither or could not be run.
std::optional<ColorTags> colorTags(const std::string& path, const std::string& ffprobe);

// The tone step of a source: HDR tone-mapped, untagged labelled BT.709, else "".
std::string toneStep(const std::optional<std::string>& transfer, bool untagged);

} // namespace rediv::FFmpegExport
