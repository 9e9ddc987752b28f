#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/font_library.h"

namespace rediv {

// Small stills of clips and pictures, and contact sheets of them, one ffmpeg
// child each. Failures are quiet: a false answer or a missing pair.
namespace FrameGrab {

// How the stills of one `stills` call are made; the caller gives every field.
struct StillSpec {
    std::int64_t maxSide = 0;
    double tolerance = 0; // carried for callers; every still is taken at its asked time
    double quality = 0;   // 1 best … 0 poor
};

struct Still {
    double t = 0;
    std::filesystem::path url;

    friend bool operator==(const Still&, const Still&) = default;
};

struct SheetItem {
    std::filesystem::path image;
    std::string label;
};

struct SheetLayout {
    std::int64_t columns = 1;
    std::int64_t cellW = 220;
    std::int64_t imgH = 300;
    std::int64_t labelH = 26;
    std::int64_t gap = 6;
    double quality = 0.8;

    SheetLayout() = default;
    explicit SheetLayout(std::int64_t columnCount) : columns(columnCount) {}

    struct Size {
        std::int64_t w = 0;
        std::int64_t h = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };
    // The width always counts every column, also for fewer cells.
    Size size(std::int64_t cells) const;
};

// Fits into a square of `maxSide`, keeps the aspect, never enlarges, even sides.
std::string fitScale(std::int64_t maxSide);
// ffmpeg's "-q:v" for a quality: (1 - q) × 20 + 0.5 truncated, clamped to 2…31.
std::string ffmpegQuality(double quality);
// The input seek of a still at `t` seconds: "-ss" and the time with three
// decimals, placed before "-i". A time that reads as 0.000 seeks nowhere and is
// left out: ffmpeg 5.1 gives no frame of a JPEG picture when asked to seek
// to 0.
std::vector<std::string> seekArguments(double t);
// A label made safe inside drawtext's quoted text.
std::string filterEscape(std::string_view label);
// The ":fontfile='…'" clause for a font file ("" for none).
std::string fontClause(const std::optional<std::filesystem::path>& fontFile);

// The font the sheet labels are drawn with. Without a shipped fonts folder, a
// Thai-capable system font (so Thai labels never come out as empty boxes),
// else none (ffmpeg's default). With one: its IBM Plex Sans Thai Bold file when
// present, else the bold face file of the first heading family of its
// catalogue that has one, else the missing IBM Plex file, which fails the
// sheet. No other font is ever put under that file's name.
std::optional<std::filesystem::path> labelFont(const std::optional<std::filesystem::path>& fontsDirectory,
                                               const std::vector<FontLibrary::FontFamily>& families);

// The ffmpeg arguments of one sheet (everything after the program).
std::vector<std::string> sheetArguments(const std::vector<SheetItem>& items, const SheetLayout& layout,
                                        const std::filesystem::path& output,
                                        const std::optional<std::filesystem::path>& fontFile);

// Each still's output file is removed before its child runs: ffmpeg ends well
// without writing anything when asked past the end, and a file left from an
// earlier run must not pass for the new still.

// A reduced still of a file's first frame; true when it was written.
bool jpeg(const std::filesystem::path& source, const std::filesystem::path& output, std::int64_t maxSide,
          double quality);
// One still per time, in order; `url` names each output just before its child
// starts, also for times whose still then fails.
// A stop request cancels the running child; the later times then start none.
std::vector<Still> stills(const std::filesystem::path& source, const std::vector<double>& times,
                          const StillSpec& spec, const std::function<std::filesystem::path(double)>& url,
                          std::stop_token stop = {});
// One labelled grid picture of the items; true when it was written. The
// labels take their font from the shipped fonts folder when one is known
// (FontLibrary, `labelFont`); a known fonts folder without a label font fails
// the sheet.
bool sheet(const std::vector<SheetItem>& items, const SheetLayout& layout, const std::filesystem::path& output);
// The same with the fonts folder given.
bool sheet(const std::vector<SheetItem>& items, const SheetLayout& layout, const std::filesystem::path& output,
           const std::optional<std::filesystem::path>& fontsDirectory);

} // namespace FrameGrab

} // namespace rediv
