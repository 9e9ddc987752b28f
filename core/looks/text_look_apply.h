#pragma once

#include <optional>

#include "media/image_header.h"

namespace rediv {

struct OverlayItem;
struct TextLook;

// Puts a requested text look onto one title or caption: a named caption look
// and a title style first, then every explicit field over them. `at` is the
// timeline time of the change (absent: the item's start); keyed position,
// rotation and opacity get their keys there. `canvas` is the render size.
void applyTextLook(const TextLook& look, OverlayItem& item, std::optional<double> at, PixelSize canvas);

// The item's local time at timeline time t: within 0 … duration, a
// difference that is not a number counting as 0.
double localLookTime(const OverlayItem& item, double t);

} // namespace rediv
