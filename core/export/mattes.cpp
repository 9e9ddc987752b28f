#include "export/mattes.h"

#include <algorithm>
#include <cctype>

#include "export/export_text.h"
#include "timeline/timeline_segment.h"

namespace rediv::FFmpegExport {

std::optional<MatteUse> matte(const TimelineSegment& segment, const std::map<MatteKey, std::string>& mattes) {
    if (!segment.backgroundRemoval || mattes.empty())
        return std::nullopt;
    const auto found = mattes.find(MatteKey{segment.sourceURL, segment.backgroundRemoval->mode});
    if (found == mattes.end())
        return std::nullopt;
    return MatteUse{*segment.backgroundRemoval, found->second};
}

std::vector<std::string> cutChains(const std::string& P, const std::string& M, const BackgroundRemoval& removal,
                                   const std::string& O, double sigma) {
    if (removal.fill == BackgroundRemoval::Fill::none)
        return {"[" + P + "]format=yuva420p[" + O + "a]", "[" + O + "a][" + M + "]alphamerge[" + O + "]"};
    const std::string background = removal.fill == BackgroundRemoval::Fill::color
                                       ? "drawbox=x=0:y=0:w=iw:h=ih:color=" + ffColor(removal.colorHex) + "@1:t=fill"
                                       : "gblur=sigma=" + ExportText::fixed(std::max(sigma, 0.5), 2) + ":planes=7";
    return {"[" + P + "]split=2[" + O + "p][" + O + "q]", "[" + O + "p]format=yuva420p[" + O + "a]",
            "[" + O + "a][" + M + "]alphamerge[" + O + "c]", "[" + O + "q]" + background + "[" + O + "f]",
            "[" + O + "f][" + O + "c]overlay=format=auto[" + O + "]"};
}

std::string ffColor(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    std::string hex(text);
    if (hex.size() == 3)
        hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
    if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return "0x00B140";
    for (char& c : hex)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "0x" + hex;
}

} // namespace rediv::FFmpegExport
