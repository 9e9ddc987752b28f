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

// Moves the item's centre to x and y, each limited to the range its box
// allows on the canvas; an absent axis keeps the value it shows at timeline
// time t, and a keyed axis gets a key there.
void placeWithinCanvas(OverlayItem& item, std::optional<double> x, std::optional<double> y, double t,
                       PixelSize canvas);

// The item's local time at timeline time t: within 0 … duration, a
// difference that is not a number counting as 0.
double localLookTime(const OverlayItem& item, double t);

} // namespace rediv
