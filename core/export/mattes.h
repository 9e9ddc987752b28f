#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "timeline/background_removal.h"
#include "timeline/matte_key.h"

namespace rediv {
struct TimelineSegment;
}

namespace rediv::FFmpegExport {

struct MatteUse {
    BackgroundRemoval removal;
    std::string file;
};

// The ready matte of a segment's background removal, if any.
std::optional<MatteUse> matte(const TimelineSegment& segment, const std::map<MatteKey, std::string>& mattes);

// The chains that cut a picture out with its matte (labels without brackets).
std::vector<std::string> cutChains(const std::string& picture, const std::string& matteLabel,
                                   const BackgroundRemoval& removal, const std::string& out, double blurSigma);

// A colour text in FFmpeg's "0xRRGGBB" form; studio green when unreadable.
std::string ffColor(std::string_view text);

} // namespace rediv::FFmpegExport
