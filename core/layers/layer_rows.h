#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "timeline/interval_collision.h"
#include "layers/layer_item.h"

namespace rediv {

struct TimelineDocument;
struct TimelineTrack;
enum class VideoEffectKind;

// The layer rows of a document: every `overlayVideo` track is a row; the track
// list is ordered top first, so a smaller index draws over a larger one. Items
// (overlays and video effects) name their row in `trackID`; segments belong to
// the track that holds them. Track indices passed in must be valid.

// A closed range of track indices, lower first.
struct TrackSpan {
    std::size_t lower = 0;
    std::size_t upper = 0;

    bool contains(std::size_t index) const { return index >= lower && index <= upper; }
    friend bool operator==(const TrackSpan&, const TrackSpan&) = default;
};

std::vector<std::size_t> layerRowIndices(const TimelineDocument& doc);
// The caption row and the item rows directly below it that hold captions only.
std::optional<TrackSpan> captionBlock(const TimelineDocument& doc);
// The layer row holding the item; absent for a segment off the layer rows.
std::optional<std::size_t> rowOf(const TimelineDocument& doc, const LayerItemRef& ref);
// The first `overlayVideo` track with this id.
std::optional<std::size_t> rowIndex(const TimelineDocument& doc, const std::optional<UUID>& trackID);
// For a segment the lock of its own track (any kind); for an item its row's.
bool isLocked(const TimelineDocument& doc, const LayerItemRef& ref);
// Rows named by an overlay or effect, cut-away ones included.
std::set<UUID> rowsHoldingItems(const TimelineDocument& doc);
// Playing segments, then placed overlays, then placed effects, each in list order.
std::vector<RowItem> rowItems(const TimelineDocument& doc, std::size_t row);
std::vector<TimeRange> occupiedOnRow(const TimelineDocument& doc, std::size_t row,
                                     const std::set<LayerItemRef>& except = {});
// Counts cut-away items and ignored segments too.
std::set<LayerItemSort> sortsOnRow(const TimelineDocument& doc, std::size_t row);
std::set<UUID> hiddenRowIDs(const TimelineDocument& doc);
std::set<UUID> wordOnlyRowIDs(const TimelineDocument& doc);
// Every track except item rows without segments.
std::vector<TimelineTrack> laneTracks(const TimelineDocument& doc);
// Every track except layer rows without segments.
std::vector<TimelineTrack> compositionTracks(const TimelineDocument& doc);
// The first video row, else the main track, else 0.
std::size_t newClipLaneIndex(const TimelineDocument& doc);
// The app's row names: layer rows outside the caption block count "เลเยอร์ 1"
// from the bottom.
std::string rowDisplayName(const TimelineDocument& doc, std::size_t index);
std::vector<std::string> rowDisplayNames(const TimelineDocument& doc);

// Undo name, or nothing when no track has the id.
std::optional<std::string> setRowLocked(TimelineDocument& doc, const UUID& trackID, bool locked);
// Showing a layer row also lifts the document-wide hiding of what it holds.
std::optional<std::string> setRowHidden(TimelineDocument& doc, const UUID& trackID, bool hidden);

// The row covers the picture beneath it: everything but the effects that move
// the picture or work on its pixels (a lens zoom covers all the same).
bool effectCovers(VideoEffectKind kind);

} // namespace rediv
