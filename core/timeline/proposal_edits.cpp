#include <algorithm>
#include <cmath>
#include <limits>

#include "base/url.h"
#include "timeline/file_names.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

constexpr const char* kProposeName = "เสนอจุดตัดจาก AI";

bool matchesClipName(const TimelineSegment& s, const std::string& clipName) {
    std::string file = URL{s.sourceURL}.lastPathComponent();
    return deletingPathExtension(file) == clipName || file == clipName || s.label == clipName;
}

} // namespace

TimelineDocument::UndoName TimelineDocument::propose(const std::set<UUID>& cuts) {
    if (cuts.empty() || tracks.empty())
        return std::nullopt;
    bool changed = false;
    for (TimelineTrack& t : tracks) {
        for (TimelineSegment& s : t.segments) {
            if (!cuts.count(s.id) || s.state != SegmentState::active || s.isGapClip())
                continue;
            s.state = SegmentState::proposedCut;
            s.provenance = Provenance::ai;
            changed = true;
        }
    }
    if (!changed)
        return std::nullopt;
    relayout();
    return kProposeName;
}

TimelineDocument::UndoName TimelineDocument::proposeDropRange(std::int64_t trackIndex, double start, double end) {
    if (trackIndex < 0 || trackIndex >= static_cast<std::int64_t>(tracks.size()))
        return std::nullopt;
    const auto index = static_cast<std::size_t>(trackIndex);
    std::vector<const TimelineSegment*> live;
    for (const TimelineSegment& s : tracks[index].segments) {
        if (s.isActive())
            live.push_back(&s);
    }
    if (live.empty())
        return std::nullopt;
    std::vector<double> edges{live.front()->timelineStart};
    for (const TimelineSegment* s : live)
        edges.push_back(s->timelineStart + s->duration);
    const double firstStart = live.front()->timelineStart;
    const double lastEnd = edges.back();
    const double frame = oneFrame();

    double lo = std::min(lastEnd, std::max(firstStart, std::min(start, end)));
    double hi = std::min(lastEnd, std::max(firstStart, std::max(start, end)));
    auto snap = [&](double value) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < edges.size(); ++i) {
            if (std::fabs(edges[i] - value) < std::fabs(edges[best] - value))
                best = i;
        }
        return std::fabs(edges[best] - value) <= frame + 1e-9 ? edges[best] : value;
    };
    lo = snap(lo);
    hi = snap(hi);
    if (!(hi - lo > frame))
        return std::nullopt;

    TimelineDocument copy = *this;
    const UUID trackID = tracks[index].id;
    for (double at : {lo, hi}) {
        bool onEdge = std::any_of(edges.begin(), edges.end(), [&](double e) { return std::fabs(e - at) <= 1e-9; });
        if (onEdge)
            continue;
        if (!copy.split(at, std::set<UUID>{trackID}))
            return std::nullopt;
    }
    std::set<UUID> ids;
    for (const TimelineSegment& s : copy.tracks[index].segments) {
        if (s.state == SegmentState::active && !s.isGapClip() && s.timelineStart >= lo - 0.002 &&
            s.timelineStart + s.duration <= hi + 0.002)
            ids.insert(s.id);
    }
    UndoName name = copy.propose(ids);
    if (!name)
        return std::nullopt;
    *this = std::move(copy);
    return name;
}

TimelineDocument::UndoName TimelineDocument::proposeDropTimeline(double start, double end) {
    std::optional<std::size_t> main = primaryIndex();
    if (!main)
        return std::nullopt;
    return proposeDropRange(static_cast<std::int64_t>(*main), start, end);
}

TimelineDocument::UndoName TimelineDocument::proposeDrop(const std::string& clipName, double sourceStart,
                                                         double sourceEnd) {
    std::optional<std::size_t> main = primaryIndex();
    if (!(sourceEnd > sourceStart) || !main)
        return std::nullopt;
    std::vector<UUID> collected;
    for (const TimelineSegment& s : tracks[*main].segments) {
        if (!matchesClipName(s, clipName) || s.state != SegmentState::active)
            continue;
        if (sourceEnd > s.sourceStart && s.sourceStart + s.sourceConsumed() > sourceStart)
            collected.push_back(s.id);
    }
    UndoName answer;
    const double frame = oneFrame();
    for (const UUID& id : collected) {
        std::optional<SegmentLocation> at = segment(id);
        std::optional<std::size_t> mainNow = primaryIndex();
        if (!at || !mainNow || at->trackIndex != *mainNow)
            continue;
        const TimelineSegment& s = tracks[at->trackIndex].segments[at->segmentIndex];
        double from = std::max(sourceStart, s.sourceStart);
        double to = std::min(s.sourceStart + s.sourceConsumed(), sourceEnd);
        if (!(to - from > frame))
            continue;
        double start = s.clipTimeAtSourceTime(from) + s.timelineStart;
        double end = s.clipTimeAtSourceTime(to) + s.timelineStart;
        if (UndoName name = proposeDropRange(static_cast<std::int64_t>(*mainNow), start, end))
            answer = name;
    }
    return answer;
}

TimelineDocument::UndoName TimelineDocument::resolveProposal(const UUID& segmentID, bool accept) {
    TimelineSegment* s = findSegment(segmentID);
    if (s == nullptr || s->state != SegmentState::proposedCut)
        return std::nullopt;
    s->state = accept ? SegmentState::ignored : SegmentState::active;
    s->provenance = Provenance::manual;
    relayout();
    return accept ? "รับข้อเสนอ AI" : "ปฏิเสธข้อเสนอ AI";
}

TimelineDocument::UndoName TimelineDocument::resolveAllProposals(bool accept) {
    bool changed = false;
    for (TimelineTrack& t : tracks) {
        for (TimelineSegment& s : t.segments) {
            if (s.state != SegmentState::proposedCut)
                continue;
            s.state = accept ? SegmentState::ignored : SegmentState::active;
            s.provenance = Provenance::manual;
            changed = true;
        }
    }
    if (!changed)
        return std::nullopt;
    relayout();
    return accept ? "รับข้อเสนอ AI ทั้งหมด" : "ปฏิเสธข้อเสนอ AI ทั้งหมด";
}

std::size_t TimelineDocument::proposedCount() const {
    std::size_t count = 0;
    for (const TimelineTrack& t : tracks)
        count += static_cast<std::size_t>(
            std::count_if(t.segments.begin(), t.segments.end(), [](const auto& s) { return s.isProposedCut(); }));
    return count;
}

TimelineDocument::UndoName TimelineDocument::demote(const UUID& segmentID) {
    std::optional<SegmentLocation> at = segment(segmentID);
    if (!at)
        return std::nullopt;
    auto& from = tracks[at->trackIndex].segments;
    TimelineSegment moving = std::move(from[at->segmentIndex]);
    from.erase(from.begin() + static_cast<std::ptrdiff_t>(at->segmentIndex));
    moving.state = SegmentState::active;
    moving.provenance = Provenance::ai;
    auto spare = std::find_if(tracks.begin(), tracks.end(),
                              [](const TimelineTrack& t) { return t.kind == TrackKind::alternate; });
    if (spare != tracks.end()) {
        spare->segments.push_back(std::move(moving));
    } else {
        TimelineTrack track;
        track.kind = TrackKind::alternate;
        track.name = "เทคสำรอง";
        track.isMuted = true;
        track.isHidden = true;
        track.segments.push_back(std::move(moving));
        tracks.insert(tracks.begin(), std::move(track));
    }
    relayout();
    return "ย้ายไปเทคสำรอง";
}

TimelineDocument::UndoName TimelineDocument::addMarker(double start, double end) {
    std::int64_t largest = 0;
    for (const TimelineMarker& m : markers)
        largest = std::max(largest, m.number);
    // A stored number at the 64-bit limit has no successor; the new one repeats it.
    std::int64_t number = largest == std::numeric_limits<std::int64_t>::max() ? largest : largest + 1;
    TimelineMarker marker;
    marker.number = number;
    marker.start = std::max(0.0, std::min(start, end));
    marker.end = std::max(0.0, std::max(start, end));
    markers.push_back(marker);
    return "มาร์กจุด #" + std::to_string(number);
}

TimelineDocument::UndoName TimelineDocument::removeMarker(const UUID& markerID) {
    auto it = std::find_if(markers.begin(), markers.end(), [&](const TimelineMarker& m) { return m.id == markerID; });
    if (it == markers.end())
        return std::nullopt;
    std::int64_t number = it->number;
    std::erase_if(markers, [&](const TimelineMarker& m) { return m.id == markerID; });
    return "ลบมาร์ก #" + std::to_string(number);
}

TimelineDocument::UndoName TimelineDocument::clearMarkers() {
    if (markers.empty())
        return std::nullopt;
    markers.clear();
    return "ลบมาร์กทั้งหมด";
}

std::vector<UUID> TimelineDocument::proposedCutIDs() const {
    std::vector<UUID> ids;
    for (const TimelineTrack& track : tracks) {
        for (const TimelineSegment& s : track.segments) {
            if (s.isProposedCut())
                ids.push_back(s.id);
        }
    }
    return ids;
}

} // namespace rediv
