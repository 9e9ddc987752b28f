#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "layers/layer_item.h"

namespace rediv {

struct TimelineDocument;
struct TimelineTrack;
enum class OverlayKind;

// Where items go on the layer rows. Each sort has its region between the
// caption block at the top and the main track: captions in the caption block,
// texts and pictures from the top down, video and effect rows from the main
// track up, and never words beneath something that covers them. Clash tests
// here let spans overlap by up to `rowClashSlack` seconds.

inline constexpr double rowClashSlack = 0.02;

// The row for an item of `sort` spanning start ... max(start, end), ignoring the
// spans of `except`. Reads the document only.
RowChoice placeNew(const TimelineDocument& doc, LayerItemSort sort, double start, double end,
                   const std::set<LayerItemRef>& except = {});
// Makes the row of an insert choice (named after the sort; a new video row copies
// the sound settings of `shapedLike`, else of the lowest video row) and gives
// the track index to use.
std::size_t takeRow(TimelineDocument& doc, const RowChoice& choice, LayerItemSort sort,
                    const TimelineTrack* shapedLike = nullptr);
// An index outside the list does nothing.
void placeOverlayOnRow(TimelineDocument& doc, std::size_t overlayIndex);
void placeEffectOnRow(TimelineDocument& doc, std::size_t effectIndex);

// Gives every overlay and effect without a valid row one, then resolves overlaps
// and drops empty item rows. Afterwards every item names a layer row, no row
// holds two clashing items or an item clashing with its video, and no empty
// item row is left but the caption row. Returns how many items were placed.
int assignUnplacedItems(TimelineDocument& doc);
// Moves clashing items to new rows (below a row of the caption block, above any
// other row); returns how many items moved. `newRowID`, when given, names each
// new row from the first item moved onto it (for reads that must agree);
// otherwise new rows get random ids.
int resolveRowOverlaps(TimelineDocument& doc, const std::function<UUID(const RowItem&)>& newRowID = {});
// The items that must leave the row, in walk order; segments never move.
std::vector<RowItem> clashesOnRow(const TimelineDocument& doc, std::size_t row);
void dropEmptyItemRows(TimelineDocument& doc);

// Keeps the rows that hold only this kind in step with the document-wide switch.
void setOverlayKindHidden(TimelineDocument& doc, OverlayKind kind, bool hidden);
void setEffectsHidden(TimelineDocument& doc, bool hidden);
// Swaps the row with the layer row above or below; the caption block is not a
// unit here. Undo name, or nothing at the end of the stack or for an unknown id.
std::optional<std::string> moveLayerRow(TimelineDocument& doc, const UUID& trackID, bool up);

} // namespace rediv
