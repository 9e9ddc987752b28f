#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "timeline/overlay_item.h"
#include "timeline/split_layout.h"

namespace rediv {
struct TimelineDocument;
struct TimelineSegment;
}

namespace rediv::FFmpegSplitDivider {

// One white box over its time span, in output pixels.
struct Line {
    double start = 0;
    double end = 0;
    int x = 0;
    int y = 0;
    int w = 1;
    int h = 1;
    friend bool operator==(const Line&, const Line&) = default;
};

// One drawbox chain over the input, or no chain and the input label.
std::pair<std::vector<std::string>, std::string> chains(const TimelineDocument& document, int width, int height,
                                                        const std::string& input, const std::string& output);
std::vector<Line> lines(const TimelineDocument& document, int width, int height);
std::vector<OverlayItem> dividerOverlays(const TimelineDocument& document);
std::optional<SplitLayout> layoutOf(const TimelineSegment& segment);
std::optional<SplitLayout> layoutIn(const TimelineSegment& segment, const TimelineDocument& document);
bool hasDivider(const TimelineSegment& segment, const TimelineDocument& document);

} // namespace rediv::FFmpegSplitDivider
