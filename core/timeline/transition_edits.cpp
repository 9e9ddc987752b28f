#include <algorithm>
#include <cmath>
#include <limits>

#include "timeline/timeline_document.h"

namespace rediv {

namespace {

constexpr double kLengthTolerance = 0.001;

// The outgoing shot and its playing successor, skipping ignored segments.
struct Cut {
    const TimelineSegment* outgoing = nullptr;
    const TimelineSegment* incoming = nullptr;
};

std::optional<Cut> cutAfter(const TimelineDocument& document, const UUID& segmentID) {
    const std::optional<SegmentLocation> at = document.segment(segmentID);
    if (!at)
        return std::nullopt;
    const TimelineTrack& track = document.tracks[at->trackIndex];
    Cut cut;
    for (const TimelineSegment& segment : track.segments) {
        if (!segment.isActive())
            continue;
        if (cut.outgoing != nullptr)
            return Cut{cut.outgoing, &segment};
        if (segment.id == segmentID)
            cut.outgoing = &segment;
    }
    return std::nullopt;
}

bool roundsToWhole(const std::string& key) {
    return key == TransitionParam::easing || key == TransitionParam::direction || key == TransitionParam::tint;
}

} // namespace

TransitionParams TimelineDocument::cleaned(const TransitionParams& params) {
    TransitionParams out;
    for (const auto& [key, value] : params) {
        if (!std::isfinite(value))
            continue;
        if (key == TransitionParam::intensity || key == TransitionParam::blur)
            out[key] = std::clamp(value, 0.0, 1.0);
        else if (roundsToWhole(key))
            out[key] = std::round(value);
        else
            out[key] = value;
    }
    if (const auto found = out.find(std::string(TransitionParam::easing)); found != out.end() && found->second == 0)
        out.erase(found);
    return out;
}

TimelineDocument::UndoName TimelineDocument::setTransition(const UUID& segmentID, double seconds) {
    const std::optional<Cut> cut = cutAfter(*this, segmentID);
    if (!cut)
        return std::nullopt;
    const double limit = std::min(cut->outgoing->duration, cut->incoming->duration) / 3.0;
    double value = std::min(seconds, limit);
    if (std::isnan(value) || value < 0)
        value = 0;
    TimelineSegment& segment = *findSegment(segmentID);
    if (!(std::fabs(value - segment.transitionOutSeconds) > kLengthTolerance))
        return std::nullopt;
    segment.transitionOutSeconds = value;
    segment.provenance = Provenance::manual;
    return value > 0 ? "ใส่ทรานซิชัน" : "เอาทรานซิชันออก";
}

std::optional<double> TimelineDocument::transitionLimit(const UUID& segmentID) const {
    const std::optional<Cut> cut = cutAfter(*this, segmentID);
    if (!cut)
        return std::nullopt;
    return std::min(cut->outgoing->duration, cut->incoming->duration) / 3.0;
}

TimelineDocument::UndoName TimelineDocument::applyTransition(const UUID& segmentID, TransitionKind kind,
                                                             std::optional<double> seconds,
                                                             const std::optional<TransitionParams>& params) {
    if (!transitionLimit(segmentID))
        return std::nullopt;
    const TimelineSegment before = *findSegment(segmentID);
    TimelineSegment& segment = *findSegment(segmentID);
    segment.transitionKind = kind;
    if (params)
        segment.transitionParams = cleaned(*params);
    double length = defaultSeconds(kind);
    if (seconds)
        length = *seconds;
    else if (before.transitionOutSeconds > kLengthTolerance)
        length = before.transitionOutSeconds;
    (void)setTransition(segmentID, length);
    TimelineSegment& after = *findSegment(segmentID);
    if (after.transitionKind == before.transitionKind &&
        std::fabs(after.transitionOutSeconds - before.transitionOutSeconds) <= kLengthTolerance &&
        after.transitionParams == before.transitionParams) {
        after = before;
        return std::nullopt;
    }
    after.provenance = Provenance::manual;
    return "ทรานซิชัน: " + std::string(label(kind));
}

TimelineDocument::UndoName TimelineDocument::applyTransitionOnAllCuts(TransitionKind kind, double seconds,
                                                                      const TransitionParams& params) {
    const std::optional<std::size_t> main = primaryIndex();
    if (!main)
        return std::nullopt;
    std::vector<UUID> outgoing;
    for (const TimelineSegment& segment : tracks[*main].segments) {
        if (segment.isActive())
            outgoing.push_back(segment.id);
    }
    if (outgoing.empty())
        return std::nullopt;
    outgoing.pop_back();
    // Kinds and maps are written even where the length stays 0, so the work
    // happens on a copy that is kept only when some cut got a transition.
    TimelineDocument changed = *this;
    const TransitionParams knobs = cleaned(params);
    std::size_t count = 0;
    for (const UUID& id : outgoing) {
        TimelineSegment* segment = changed.findSegment(id);
        if (segment == nullptr)
            continue;
        segment->transitionKind = kind;
        segment->transitionParams = knobs;
        (void)changed.setTransition(id, seconds);
        segment = changed.findSegment(id);
        if (segment->transitionOutSeconds > kLengthTolerance) {
            segment->provenance = Provenance::manual;
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    *this = std::move(changed);
    return "ทรานซิชัน" + std::string(label(kind)) + "ทุกรอยต่อ (" + std::to_string(count) + ")";
}

TimelineDocument::UndoName TimelineDocument::setTransitionParam(const UUID& segmentID, const std::string& key,
                                                                std::optional<double> value) {
    TimelineSegment* segment = findSegment(segmentID);
    if (segment == nullptr)
        return std::nullopt;
    TransitionParams edited = segment->transitionParams;
    if (value)
        edited[key] = *value;
    else
        edited.erase(key);
    edited = cleaned(edited);
    if (edited == segment->transitionParams)
        return std::nullopt;
    segment->transitionParams = std::move(edited);
    segment->provenance = Provenance::manual;
    return "ปรับทรานซิชัน";
}

std::optional<double> TimelineDocument::effectiveTransitionSeconds(const UUID& segmentID,
                                                                   std::optional<double> outgoingTail) const {
    const std::optional<Cut> cut = cutAfter(*this, segmentID);
    if (!cut)
        return std::nullopt;
    const TransitionHandles handles = TimelineTrack::transitionHandles(*cut->outgoing, *cut->incoming, outgoingTail);
    return handles.preRoll + handles.postRoll;
}

std::optional<TimelineDocument::CutPoint> TimelineDocument::nearestCut(double time, double tolerance) const {
    const std::optional<std::size_t> main = primaryIndex();
    if (!main)
        return std::nullopt;
    std::vector<const TimelineSegment*> playing;
    for (const TimelineSegment& segment : tracks[*main].segments) {
        if (segment.isActive())
            playing.push_back(&segment);
    }
    if (playing.empty())
        return std::nullopt;
    playing.pop_back();
    std::optional<CutPoint> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const TimelineSegment* segment : playing) {
        const double cut = segment->timelineEnd();
        const double distance = std::fabs(cut - time);
        // Strictly nearer: the earlier of two equal distances stays.
        if (!best || distance < bestDistance) {
            best = CutPoint{segment->id, cut};
            bestDistance = distance;
        }
    }
    if (!best || !(bestDistance <= tolerance))
        return std::nullopt;
    return best;
}

} // namespace rediv
