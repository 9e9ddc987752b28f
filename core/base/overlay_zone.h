#pragma once

namespace rediv {

// A rectangle normalised to the unit square of a picture or canvas, origin
// bottom-left and y upwards.
struct NormalizedRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const NormalizedRect&, const NormalizedRect&) = default;
};

// Where titles keep away from: the common form of detected faces.
namespace OverlayPlacement {

enum class ZoneKind { mouth, face, subject };

struct Zone {
    NormalizedRect rect;
    ZoneKind kind = ZoneKind::face;

    friend bool operator==(const Zone&, const Zone&) = default;
};

} // namespace OverlayPlacement
} // namespace rediv
