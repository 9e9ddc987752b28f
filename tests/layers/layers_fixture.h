#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "timeline/timeline_document.h"

namespace rediv::test {

// Builds small documents for layer tests. Tracks are appended top first, so
// the order of the calls is the stacking order.
class DocBuilder {
public:
    TimelineDocument doc;

    UUID mainTrack(std::vector<std::pair<double, double>> clips = {});
    UUID itemRow(std::string name = "ข้อความ");
    // A video row holding clips given as (start, duration).
    UUID videoRow(std::vector<std::pair<double, double>> clips, std::string name = "ภาพแทรก");
    UUID audioRow(std::string name = "");

    UUID overlay(OverlayKind kind, double start, double duration, std::optional<UUID> row = std::nullopt);
    UUID text(double start, double duration, std::optional<UUID> row = std::nullopt) {
        return overlay(OverlayKind::text, start, duration, row);
    }
    UUID caption(double start, double duration, std::optional<UUID> row = std::nullopt) {
        return overlay(OverlayKind::caption, start, duration, row);
    }
    UUID image(double start, double duration, std::optional<UUID> row = std::nullopt) {
        return overlay(OverlayKind::image, start, duration, row);
    }
    UUID effect(VideoEffectKind kind, double start, double duration, std::optional<UUID> row = std::nullopt);

    TimelineTrack& track(const UUID& id);
    OverlayItem& overlayWithID(const UUID& id);
    VideoEffect& effectWithID(const UUID& id);
    std::size_t indexOf(const UUID& trackID) const;
};

// The row invariants that placement promises: every item names a layer row, no
// row holds clashing items, and no empty item row is left but the caption row.
// Returns the first broken one in words, or nothing.
std::optional<std::string> brokenRowInvariant(const TimelineDocument& doc);

} // namespace rediv::test
