#pragma once

#include <optional>

#include "media/image_header.h"

namespace rediv {

struct OverlayItem;

// The sizing rules of picture overlays. A picture is sized by `widthPct` (its
// width as a fraction of the canvas width); its height follows its aspect.
// Boxes are fractions of the canvas; canvas sizes are pixels.
namespace OverlaySizing {

struct ClosedRange {
    double low = 0;
    double high = 0;
    friend bool operator==(const ClosedRange&, const ClosedRange&) = default;
};

// From 3 % to four times the canvas width.
inline constexpr ClosedRange pictureWidthRange{0.03, 4};

// Not finite gives 0.03; otherwise limited to the range.
double clampedPictureWidth(double width);
// The picture's box as fractions of the canvas; none for other kinds, an
// empty canvas, no picture or an unreadable picture file.
std::optional<PixelSize> pictureBoxFraction(const OverlayItem& item, PixelSize canvas);
// Where the centre of a box of that size (along one axis) may lie.
ClosedRange centreRange(double box);
// `centreRange` widened to include 0 … 1.
ClosedRange sliderCentreRange(double box);
// The same for a group of items moved together.
ClosedRange groupMoveRange(std::optional<double> box);
// The width fraction at which a picture of that size covers the canvas.
double coverWidthPct(PixelSize imageSize, PixelSize canvas);
// The logarithmic slider: position 0 … 1 ↔ width 0.03 … 4.
double pictureWidth(double atSlider);
double sliderPosition(double forPictureWidth);
// Sets `widthPct` (limited) and pulls the centre back into the slider range
// of the new box; the centre stays when the box cannot be measured.
void setPictureWidth(OverlayItem& item, double width, PixelSize canvas);

} // namespace OverlaySizing
} // namespace rediv
