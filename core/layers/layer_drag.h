#pragma once

#include <optional>
#include <string>

#include "base/uuid.h"
#include "layers/layer_item.h"

namespace rediv {

struct TimelineDocument;

// Where the pointer is during a drag of a free clip or layer item.
struct FreeHover {
    enum class Kind {
        track,    // over `row`: drop on it
        beyond,   // beyond all rows, over the top (`above`) or under the bottom
        rowOrNew, // over `row`: on it when the item fits, else a new row beside it
        newRow,   // between rows: a new row above or below `row`
        own,      // stay on the item's own row
    };
    Kind kind = Kind::own;
    UUID row;
    bool above = false;

    static FreeHover onTrack(UUID row) { return {Kind::track, row, false}; }
    static FreeHover beyondAll(bool above) { return {Kind::beyond, UUID{}, above}; }
    static FreeHover rowOrNewRow(UUID row, bool above) { return {Kind::rowOrNew, row, above}; }
    static FreeHover newRowBeside(UUID row, bool above) { return {Kind::newRow, row, above}; }
    static FreeHover ownRow() { return {}; }

    friend bool operator==(const FreeHover&, const FreeHover&) = default;
};

// Where the item goes: an existing row, a new row directly above or below
// `row`, or its own row.
struct FreeTarget {
    enum class Kind { track, newLayer, own };
    Kind kind = Kind::own;
    UUID row;
    bool above = false;

    static FreeTarget onTrack(UUID row) { return {Kind::track, row, false}; }
    static FreeTarget newLayerBeside(UUID row, bool above) { return {Kind::newLayer, row, above}; }
    static FreeTarget ownRow() { return {}; }

    friend bool operator==(const FreeTarget&, const FreeTarget&) = default;
};

// The resolved landing place. `stuck`: the start was held back from the wanted
// start by more than the fitting tolerance.
struct FreeDrop {
    double start = 0;
    FreeTarget target;
    bool stuck = false;

    friend bool operator==(const FreeDrop&, const FreeDrop&) = default;
};

// Drags of clips on free rows (inserted video, sound, background). Resolve on a
// document, then place the drop on the same document.
std::optional<FreeDrop> resolveFreeDrag(const TimelineDocument& doc, const UUID& segmentID, double proposedStart,
                                        const FreeHover& hover);
std::optional<std::string> placeFree(TimelineDocument& doc, const UUID& segmentID, const FreeDrop& drop);

// Drags of items on layer rows; captions stay inside the caption block.
std::optional<FreeDrop> resolveLayerDrag(const TimelineDocument& doc, const LayerItemRef& ref, double proposedStart,
                                         const FreeHover& hover);
std::optional<std::string> placeLayerItem(TimelineDocument& doc, const LayerItemRef& ref, const FreeDrop& drop);

} // namespace rediv
