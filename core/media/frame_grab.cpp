#include "media/frame_grab.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rediv::FrameGrab {

namespace fs = std::filesystem;

namespace {

std::string num(std::int64_t value) { return std::to_string(value); }

// Debian's TLWG fonts (fonts-thai-tlwg) cover Thai; the first one present wins.
const char* const kSystemThaiFonts[] = {
    "/usr/share/fonts/truetype/tlwg/Loma-Bold.ttf",
    "/usr/share/fonts/opentype/tlwg/Loma-Bold.otf",
    "/usr/share/fonts/truetype/tlwg/Garuda-Bold.ttf",
};

} // namespace

SheetLayout::Size SheetLayout::size(std::int64_t cells) const {
    std::int64_t rows = columns > 0 ? (cells + columns - 1) / columns : 0;
    return {columns * (cellW + gap) + gap, rows * (imgH + labelH + gap) + gap};
}

std::string fitScale(std::int64_t maxSide) {
    std::string n = num(maxSide);
    return "scale='min(" + n + ",iw)':'min(" + n + ",ih)':force_original_aspect_ratio=decrease:force_divisible_by=2";
}

std::string ffmpegQuality(double quality) {
    double v = (1 - quality) * 20 + 0.5;
    // Out-of-range and non-finite qualities land on the nearest end.
    std::int64_t q = std::isnan(v) ? 31 : v <= 2 ? 2 : v >= 31 ? 31 : static_cast<std::int64_t>(std::trunc(v));
    return num(std::clamp<std::int64_t>(q, 2, 31));
}

std::vector<std::string> seekArguments(double t) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", t);
    std::string text = buffer;
    if (text == "0.000" || text == "-0.000")
        return {};
    return {"-ss", text};
}

std::string filterEscape(std::string_view label) {
    std::string out;
    for (char c : label) {
        switch (c) {
        case '\\':
            out += "\\\\\\\\";
            break;
        case '\'':
            out += "\xE2\x80\x99"; // ’
            break;
        case ':':
            out += "\\:";
            break;
        case '%':
            out += "\\\\%";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string fontClause(const std::optional<fs::path>& fontFile) {
    if (!fontFile)
        return "";
    std::string path;
    for (char c : fontFile->string()) {
        if (c == '\\')
            path += '/';
        else
            path += c;
    }
    std::string escaped;
    for (char c : path) {
        if (c == ':')
            escaped += "\\:";
        else if (c == '\'')
            escaped += "'\\''";
        else
            escaped += c;
    }
    return ":fontfile='" + escaped + "'";
}

std::optional<fs::path> labelFont(const std::optional<fs::path>& fontsDirectory,
                                  const std::vector<FontLibrary::FontFamily>& families) {
    std::error_code error;
    if (!fontsDirectory) {
        for (const char* candidate : kSystemThaiFonts) {
            if (fs::is_regular_file(candidate, error))
                return fs::path(candidate);
        }
        return std::nullopt;
    }
    const fs::path preferred = *fontsDirectory / "IBM Plex Sans Thai" / "IBMPlexSansThai-Bold.ttf";
    if (fs::is_regular_file(preferred, error))
        return preferred;
    for (const FontLibrary::FontFamily& family : FontLibrary::familiesIn(FontLibrary::Category::heading, families)) {
        for (const char* extension : {".ttf", ".otf"}) {
            fs::path bold = *fontsDirectory / family.name / (family.postscriptBold + extension);
            if (fs::is_regular_file(bold, error))
                return bold;
        }
    }
    // Missing, so the sheet fails rather than let ffmpeg pick another font.
    return preferred;
}

std::vector<std::string> sheetArguments(const std::vector<SheetItem>& items, const SheetLayout& layout,
                                        const fs::path& output, const std::optional<fs::path>& fontFile) {
    const std::int64_t n = static_cast<std::int64_t>(items.size());
    const SheetLayout::Size size = layout.size(n);
    const std::string font = fontClause(fontFile);
    std::vector<std::string> args{"-v", "error", "-y"};
    for (const SheetItem& item : items) {
        args.push_back("-i");
        args.push_back(item.image.string());
    }
    std::string graph;
    for (std::int64_t i = 0; i < n; ++i) {
        const std::string& label = items[static_cast<std::size_t>(i)].label;
        graph += "[" + num(i) + ":v]scale=" + num(layout.cellW) + ":" + num(layout.imgH) +
                 ":force_original_aspect_ratio=decrease,";
        graph += "pad=" + num(layout.cellW) + ":" + num(layout.imgH + layout.labelH) + ":(ow-iw)/2:" +
                 num(layout.labelH) + "+(" + num(layout.imgH) + "-ih)/2:black,";
        graph += "drawbox=x=0:y=0:w=" + num(layout.cellW) + ":h=" + num(layout.labelH) + ":color=0x2E2E2E:t=fill,";
        graph += "drawtext=text='" + filterEscape(label) + "'" + font + ":fontsize=14:fontcolor=white:x=6:y=5[c" +
                 num(i) + "];";
    }
    if (n == 1) {
        graph += "[c0]pad=" + num(size.w) + ":" + num(size.h) + ":" + num(layout.gap) + ":" + num(layout.gap) +
                 ":black[out]";
    } else {
        std::string names, corners;
        for (std::int64_t i = 0; i < n; ++i) {
            names += "[c" + num(i) + "]";
            std::int64_t x = layout.gap + (i % layout.columns) * (layout.cellW + layout.gap);
            std::int64_t y = layout.gap + (i / layout.columns) * (layout.imgH + layout.labelH + layout.gap);
            corners += (i ? "|" : "") + num(x) + "_" + num(y);
        }
        graph += names + "xstack=inputs=" + num(n) + ":layout=" + corners + ":fill=black,pad=" + num(size.w) + ":" +
                 num(size.h) + ":0:0:black[out]";
    }
    args.push_back("-filter_complex");
    args.push_back(graph);
    args.insert(args.end(), {"-map", "[out]", "-frames:v", "1", "-q:v", ffmpegQuality(layout.quality),
                             output.string()});
    return args;
}

} // namespace rediv::FrameGrab
