#pragma once

#include <vector>

#include "timeline/video_effect.h"

namespace rediv {
struct TimelineDocument;
}

namespace rediv::FFmpegExport {

// The effects that are drawn, in stored order: none when the document hides
// its effects; else the placed ones without those on a hidden layer row.
std::vector<VideoEffect> shownLaneEffects(const TimelineDocument& document);

} // namespace rediv::FFmpegExport
