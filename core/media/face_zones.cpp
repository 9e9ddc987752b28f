#include "media/face_zones.h"

#include <algorithm>

namespace rediv::FaceZones {

std::optional<Rect> yUp(const std::vector<double>& numbers) {
    if (numbers.size() != 4 || !(numbers[2] > 0) || !(numbers[3] > 0))
        return std::nullopt;
    return Rect{numbers[0], 1 - numbers[1] - numbers[3], numbers[2], numbers[3]};
}

Rect mouth(const Rect& face) {
    const double w = face.width, h = face.height;
    const double midX = face.x + w / 2;
    // The lips sit 12 % of the face's height above its lower edge.
    const Rect lips{midX - 0.2 * w, face.y + 0.12 * h, 0.4 * w, 0.18 * h};
    const double width = std::max(1.5 * lips.width, 0.45 * w);
    const double top = lips.y + lips.height + 0.4 * lips.height;
    const double bottom = std::min(face.y, lips.y - 0.6 * lips.height);
    return Rect{lips.x + lips.width / 2 - 0.5 * width, bottom, width, top - bottom};
}

std::vector<Zone> zones(const std::vector<Rect>& faces, const std::optional<Rect>& subject) {
    std::vector<Zone> out;
    for (const Rect& face : faces) {
        if (!(face.width * face.height > 0.004))
            continue;
        const Rect grown{face.x - 0.12 * face.width, face.y - 0.15 * face.height, face.width * 1.24,
                         face.height * 1.30};
        out.push_back({grown, OverlayPlacement::ZoneKind::face});
        out.push_back({mouth(face), OverlayPlacement::ZoneKind::mouth});
    }
    if (subject) {
        const double area = subject->width * subject->height;
        if (area > 0.01 && area < 0.8)
            out.push_back({*subject, OverlayPlacement::ZoneKind::subject});
    }
    return out;
}

} // namespace rediv::FaceZones
