#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "layers/layer_drag.h"
#include "layers/layer_item.h"

namespace rediv {

struct TimelineDocument;

// Why a row move is refused; `message` is the Thai sentence for the user.
enum class RowMoveRefusal {
    sourceLocked,
    targetLocked,
    soundRowsOnly,
    notOnSoundRows,
    notOnBackground,
    backgroundRowsOnly,
    captionRowsOnly,
};
std::string_view message(RowMoveRefusal refusal);

// A resolved move of a group of layer items: one time offset for all, and
// where the members of each source row go. Placed on the document it was
// resolved on; a move with a refusal is not placed.
struct GroupMove {
    struct Destination {
        enum class Kind { row, newRow, same };
        Kind kind = Kind::same;
        UUID row;          // the existing row, or the row a new one stands beside
        bool above = false; // a new row above `row`, else below it

        static Destination onRow(UUID row) { return {Kind::row, row, false}; }
        static Destination newRowBeside(UUID row, bool above) { return {Kind::newRow, row, above}; }
        static Destination sameRow() { return {}; }
        friend bool operator==(const Destination&, const Destination&) = default;
    };

    double dt = 0;
    std::vector<LayerItemRef> members;          // each once, in the order first given
    std::map<UUID, Destination> destinations;   // by source row id
    std::optional<RowMoveRefusal> refusal;

    bool changesRows() const;
    friend bool operator==(const GroupMove&, const GroupMove&) = default;
};

// The row index of an item: a segment's own track, an item's layer row.
std::optional<std::size_t> trackIndexOf(const TimelineDocument& doc, const LayerItemRef& ref);
// On a row of overlay video, sound or background that is neither magnetic nor
// locked, with a span.
bool groupMovable(const TimelineDocument& doc, const LayerItemRef& ref);
// Where the group goes: offset clamped so no member starts before 0, rows
// following the hover, and a colliding row sent to a new row. Nothing when the
// anchor cannot move or the offset is not finite.
std::optional<GroupMove> resolveGroupDrag(const TimelineDocument& doc, const std::vector<LayerItemRef>& items,
                                          const LayerItemRef& anchor, double proposedDelta, const FreeHover& hover);
// The single-item drop the move gives one member.
std::optional<FreeDrop> groupShare(const TimelineDocument& doc, const LayerItemRef& ref, const GroupMove& move);
// Carries the move out: new rows, shifted items, rows left empty dropped.
// "ย้าย N ชิ้น", "… ไปอีกเลเยอร์" or "… ไปเลเยอร์ใหม่"; nothing changes otherwise.
std::optional<std::string> placeGroup(TimelineDocument& doc, const GroupMove& move);

} // namespace rediv
