#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "layers/layer_item.h"

namespace rediv {

struct TimelineDocument;
struct TimelineTrack;
struct TimelineSegment;
enum class TrackKind;

// Free rows: inserted video (`overlayVideo`), sound (`audio`) and background
// video rows, whose clips keep the start they are given. Going outward, away
// from the main track, means larger indices for sound rows and smaller ones
// for every other kind. The document members `baseLayer`, `occupied`,
// `insertByTime` and `placeOnFreeLayer` follow the same rules.

// Longer than this is music; this long or shorter is a sound effect.
inline constexpr double soundEffectMaxSeconds = 8.0;

bool isLayered(TrackKind kind);
// (start, duration) of a segment, overlay or effect.
std::optional<std::pair<double, double>> spanOf(const TimelineDocument& doc, const LayerItemRef& ref);
// Same-kind tracks that are not item rows, nearest first, outward from `track`.
std::vector<std::size_t> sameKindOutward(const TimelineDocument& doc, std::size_t track);
// A row of the same kind next to `track`, named by the kind word and the count,
// with its sound settings; gives the new row's index.
std::size_t newLayer(TimelineDocument& doc, std::size_t like, bool above);
// "เสียงพากย์", "บรรยากาศ", "เสียงจากคลิป", "เพลงประกอบ" or "เสียงประกอบ",
// numbered after the rows whose name begins with that word.
std::string soundRowName(const TimelineDocument& doc, const TimelineSegment& clip);
// A new sound row with the sound settings of `like` (not inserted).
TimelineTrack soundRow(const TimelineTrack& like, std::string name);
// Removes empty rows of the kind from the bottom up, keeping at least one.
void dropEmptyExtraLayers(TimelineDocument& doc, TrackKind kind);
// Removes every empty `overlayVideo` row that holds no items, but the caption row.
void dropEmptyRows(TimelineDocument& doc);
bool isCaption(const TimelineDocument& doc, const LayerItemRef& ref);
// An overlay that is not found counts as text.
LayerItemSort sortOf(const TimelineDocument& doc, const LayerItemRef& ref);
// Where a dragged segment of a magnetic track would land, by its centre time.
std::optional<std::size_t> reorderSlot(const TimelineDocument& doc, const UUID& segmentID, double centre);

} // namespace rediv
