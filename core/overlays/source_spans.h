#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/time_range.h"
#include "base/uuid.h"
#include "timeline/overlay_word.h"
#include "timeline/source_piece.h"
#include "timeline/timeline_segment.h"

namespace rediv {

// The main-track segments before an edit by id (the first of a repeated id),
// pointing into the caller's list.
using SegmentsByID = std::unordered_map<UUID, const TimelineSegment*>;
SegmentsByID segmentsByID(const std::vector<TimelineSegment>& segments);

// The segments of each source URL, in list order, pointing into the caller's list.
using SegmentsByURL = std::unordered_map<std::string, std::vector<const TimelineSegment*>>;
SegmentsByURL segmentsByURL(const std::vector<TimelineSegment>& segments);

// The footage a timeline range covers on a main track: one piece per segment
// it overlaps by more than 0.0001 s, gap clips skipped, state not looked at.
std::vector<SourcePiece> sourcePieces(double start, double end, const std::vector<TimelineSegment>& segments);

// Where the pieces' footage plays now in `segments` (the new main track): the
// runs of hits (joined when closer than `join`) ranked by the piece's own shot
// first, then nearest to `near`. A segment that showed footage before the edit
// (`previously`) only matches pieces of other segments with the source seconds
// it newly shows. None when the footage plays nowhere.
std::optional<TimeRange> bestSpan(const std::vector<SourcePiece>& pieces, const std::vector<TimelineSegment>& segments,
                                  double near, double join, const SegmentsByID& previously);
// The same over segments indexed by URL once, for many lookups in one list.
std::optional<TimeRange> bestSpanByURL(const std::vector<SourcePiece>& pieces, const SegmentsByURL& segments, double near,
                                  double join, const SegmentsByID& previously);

// Word times of an item that started at `lineStart` on `from`, measured again
// from the start of `span` on `to`: each word follows its footage; a word whose
// footage is gone starts where the word before it starts. Starts never go
// backwards and no word leaves the span.
std::vector<OverlayWordTime> retimed(const std::vector<OverlayWordTime>& words, double lineStart,
                                     const std::vector<TimelineSegment>& from, const std::vector<TimelineSegment>& to,
                                     TimeRange span);

} // namespace rediv
