#pragma once

#include <optional>
#include <vector>

#include "base/uuid.h"
#include "layers/group_row_moves.h"
#include "layers/layer_drag.h"
#include "layers/layer_item.h"
#include "timeline/timeline_kinds.h"

namespace rediv {

struct TimelineDocument;

// One row as an interactive view draws it; y grows downward. Views pass
// their bands from top to bottom.
struct RowBand {
    UUID id; // the row's track id
    TrackKind kind = TrackKind::overlayVideo;
    double minY = 0;
    double maxY = 0;

    double midY() const { return (minY + maxY) / 2; }
    double height() const { return maxY - minY; }
    // Under the pointer: the spacing between bands is shared half and half.
    bool holds(double y, double spacing) const { return minY - spacing / 2 <= y && y < maxY + spacing / 2; }
    friend bool operator==(const RowBand&, const RowBand&) = default;
};

// What the pointer's height means for one dragged item.
struct RowPointer {
    FreeHover hover;
    std::optional<RowMoveRefusal> refusal; // the hover is then `own`
    bool ontoHidden = false;
    friend bool operator==(const RowPointer&, const RowPointer&) = default;
};

// The height of a band's edge zone: min(0.24 × height, 8).
double rowEdgeZone(double bandHeight);
// How far outside the bands of its kind a sound or background item is still sent beyond them.
inline constexpr double rowBeyondReach = 30;

// A pointer that is not finite means the item stays (`own`).
RowPointer rowPointer(const TimelineDocument& doc, const LayerItemRef& item, const std::vector<RowBand>& bands,
                      double y, double spacing);

} // namespace rediv
