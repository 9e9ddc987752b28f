#pragma once

#include <cstddef>

namespace rediv {

struct TimelineDocument;
struct TimelineSegment;

// Inset clips kept where they can be seen. Offsets are in canvas sizes (x in
// widths, y in heights) from the canvas centre.
namespace InsetPlacement {

// The largest offset that keeps a clip of that scale inside the canvas on one axis.
double insetLimit(double scale);
// An offset from outside (pixels when above 1.5 in size and the canvas length
// is known, else a fraction) as a stored offset within the limit; not finite gives 0.
double insetOffset(double offset, double scale, double canvasLength);
// The clip's stored placement puts it wholly outside the canvas.
bool isEntirelyOffCanvas(const TimelineSegment& segment);
// Brings AI-made inset clips parked one and a half canvas sizes outside back
// to the nearest edge inside; how many moved.
std::size_t pullInsetsOntoCanvas(TimelineDocument& doc);

} // namespace InsetPlacement
} // namespace rediv
