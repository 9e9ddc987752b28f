#pragma once

#include <optional>
#include <vector>

#include "timeline/overlay_placement.h"

namespace rediv {

// The placement zones of detected faces: per face a face zone and a mouth
// zone, and one subject zone. Rectangles are frame-relative, origin
// bottom-left, y upwards.
namespace FaceZones {

using Rect = OverlayPlacement::Rect;
using Zone = OverlayPlacement::Zone;

// A box as the face scripts write it (x, y from the top-left, width, height):
// exactly four numbers with a positive width and height, flipped to count
// from the bottom; anything else gives nothing.
std::optional<Rect> yUp(const std::vector<double>& numbers);
// The zone around the mouth of a face: 0.6 of the face's width, centred, from
// its lower edge up to 0.372 of its height.
Rect mouth(const Rect& face);
// For each face larger than 0.004 of the frame, a face zone (grown by 12 % of
// its width and 15 % of its height on each side) and its mouth zone; then
// the subject when it covers more than 0.01 and less than 0.8 of the frame.
std::vector<Zone> zones(const std::vector<Rect>& faces, const std::optional<Rect>& subject = std::nullopt);

} // namespace FaceZones

} // namespace rediv
