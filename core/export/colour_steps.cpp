#include "export/colour_steps.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/text_case.h"
#include "timeline/insert_frame.h"

namespace rediv::FFmpegExport {

namespace {

std::string lowerTrimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return asciiLowercased(text);
}

} // namespace

std::string colorStep(const std::string& lut, bool still) {
    const std::string inner = "lut3d=file=" + lut + ":interp=trilinear";
    if (still)
        return ",format=gbrap16le," + inner + ",scale=out_color_matrix=bt709:out_range=tv,format=yuva420p";
    return ",scale=in_color_matrix=bt709:out_color_matrix=bt709,format=gbrp16le," + inner +
           ",scale=in_color_matrix=bt709:out_color_matrix=bt709:out_range=tv,format=yuv420p";
}

std::tuple<int, int, int> yuv709(std::string_view hex) {
    const std::string h = InsertFrame::cleanHex(hex).value_or("FFFFFF");
    unsigned long v = 0xFFFFFF;
    try {
        v = std::stoul(h, nullptr, 16);
    } catch (...) {
        v = 0xFFFFFF;
    }
    const double R = ((v >> 16) & 0xFF) / 255.0;
    const double G = ((v >> 8) & 0xFF) / 255.0;
    const double B = (v & 0xFF) / 255.0;
    const double y = 0.2126 * R + 0.7152 * G + 0.0722 * B;
    auto clamp255 = [](double x) { return static_cast<int>(std::clamp(std::round(x), 0.0, 255.0)); };
    return {clamp255(16 + 219 * y), clamp255(128 + 224 * (B - y) / 1.8556), clamp255(128 + 224 * (R - y) / 1.5748)};
}

std::optional<ColorTags> parseColorTags(std::string_view printed) {
    std::optional<std::string> space;
    std::optional<std::string> transfer;
    std::size_t start = 0;
    while (start < printed.size()) {
        std::size_t end = printed.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = printed.size();
        const std::string_view line = printed.substr(start, end - start);
        start = end + 1;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::vector<std::string> pieces;
        for (std::string_view piece : {line.substr(0, eq), line.substr(eq + 1)})
            if (!piece.empty())
                pieces.push_back(lowerTrimmed(piece));
        if (pieces.size() != 2)
            continue;
        if (pieces[0] == "color_space")
            space = pieces[1];
        else if (pieces[0] == "color_transfer")
            transfer = pieces[1];
    }
    if (!space && !transfer)
        return std::nullopt;
    return ColorTags{space.value_or("unknown"), transfer.value_or("unknown")};
}

std::string toneStep(const std::optional<std::string>& transfer, bool untagged) {
    if (transfer)
        return ",zscale=tin=" + *transfer +
               ":pin=bt2020:min=bt2020nc:t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=hable:desat=0,"
               "zscale=t=bt709:m=bt709:r=tv";
    if (untagged)
        return ",setparams=colorspace=bt709";
    return "";
}

} // namespace rediv::FFmpegExport
