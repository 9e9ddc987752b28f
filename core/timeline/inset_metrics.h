#pragma once

#include "timeline/insert_frame.h"

namespace rediv {
struct TimelineSegment;

// Pixel sizes of an inset frame for a short side and a box of w × h pixels.
struct InsertFrameMetrics {
    double line = 0;
    double radius = 0;
    double shadowBlur = 0;
    double shadowDrop = 0;
    double shadowOpacity = 0;
};
InsertFrameMetrics metrics(const InsertFrame& frame, double shortSide, double boxWidth, double boxHeight);

// A picture shown smaller than the frame: not a split-screen shot, and some
// scale (keyframed or still) below 0.995.
bool isSmallInset(const TimelineSegment& segment);

} // namespace rediv
