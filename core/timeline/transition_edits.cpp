#include <algorithm>
#include <cmath>

#include "timeline/timeline_document.h"

namespace rediv {

TimelineDocument::UndoName TimelineDocument::setTransition(const UUID& segmentID, double seconds) {
    std::optional<SegmentLocation> at = segment(segmentID);
    if (!at)
        return std::nullopt;
    TimelineTrack& track = tracks[at->trackIndex];
    // The playing successor may lie after ignored segments.
    std::vector<std::size_t> playing;
    for (std::size_t i = 0; i < track.segments.size(); ++i) {
        if (track.segments[i].isActive())
            playing.push_back(i);
    }
    auto self = std::find_if(playing.begin(), playing.end(),
                             [&](std::size_t i) { return track.segments[i].id == segmentID; });
    if (self == playing.end() || self + 1 == playing.end())
        return std::nullopt;
    TimelineSegment& segment = track.segments[*self];
    const TimelineSegment& next = track.segments[*(self + 1)];
    double limit = std::min(segment.duration, next.duration) / 3.0;
    double value = std::min(seconds, limit);
    if (std::isnan(value) || value < 0)
        value = 0;
    if (!(std::fabs(value - segment.transitionOutSeconds) > 0.001))
        return std::nullopt;
    segment.transitionOutSeconds = value;
    segment.provenance = Provenance::manual;
    return value > 0 ? "ใส่ทรานซิชัน" : "เอาทรานซิชันออก";
}

TimelineDocument::UndoName TimelineDocument::setTransitionKind(const UUID& segmentID, TransitionKind kind,
                                                               double defaultSeconds) {
    TimelineSegment* found = findSegment(segmentID);
    if (found == nullptr)
        return std::nullopt;
    double oldLength = found->transitionOutSeconds;
    TransitionKind oldKind = found->transitionKind;
    found->transitionKind = kind;
    if (!(oldLength > 0.001)) {
        (void)setTransition(segmentID, defaultSeconds);
    } else if (kind == oldKind) {
        return std::nullopt;
    }
    findSegment(segmentID)->provenance = Provenance::manual;
    return "ทรานซิชัน: " + std::string(label(kind));
}

TimelineDocument::UndoName TimelineDocument::setTransitionOnAllCuts(TransitionKind kind, double seconds) {
    std::optional<std::size_t> main = primaryIndex();
    if (!main)
        return std::nullopt;
    std::vector<UUID> ids;
    for (const TimelineSegment& s : tracks[*main].segments) {
        if (s.isActive())
            ids.push_back(s.id);
    }
    if (ids.size() < 2)
        return std::nullopt;
    ids.pop_back();
    std::size_t count = 0;
    for (const UUID& id : ids) {
        TimelineSegment* s = findSegment(id);
        if (s == nullptr)
            continue;
        s->transitionKind = kind;
        (void)setTransition(id, seconds);
        if (findSegment(id)->transitionOutSeconds > 0.001)
            ++count;
    }
    if (count == 0)
        return std::nullopt;
    return "ทรานซิชัน" + std::string(label(kind)) + "ทุกรอยต่อ (" + std::to_string(count) + ")";
}

} // namespace rediv
