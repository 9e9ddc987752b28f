#include "timeline/timeline_track.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rediv {

namespace {

constexpr double kMinSpeed = 0.01;

double constantRate(const TimelineSegment& s) { return std::isnan(s.speed) ? kMinSpeed : std::max(s.speed, kMinSpeed); }
// A ramp's rates at its ends come from its time map.
double startRate(const TimelineSegment& s) { return s.speedCurve ? s.timing().startSpeed() : constantRate(s); }
double endRate(const TimelineSegment& s) { return s.speedCurve ? s.timing().endSpeed() : constantRate(s); }

} // namespace

bool TimelineTrack::holdsNoSegments() const {
    const std::vector<PreservedItem>* setAside = unreadable.preserved("segments");
    return segments.empty() && (!setAside || setAside->empty()) && !unreadable.values.contains("segments");
}

std::vector<TimelineSegment> TimelineTrack::activeSegments() const {
    std::vector<TimelineSegment> out;
    for (const TimelineSegment& s : segments) {
        if (s.isActive())
            out.push_back(s);
    }
    return out;
}

double TimelineTrack::duration() const {
    double end = 0;
    for (const TimelineSegment& s : segments) {
        if (s.isActive())
            end = std::max(end, s.timelineEnd());
    }
    return end;
}

double TimelineTrack::clampedOverlap(const TimelineSegment& a, const TimelineSegment& b) {
    double o = std::min({a.transitionOutSeconds, 0.45 * a.duration, 0.45 * b.duration});
    if (std::isnan(o) || std::isnan(a.transitionOutSeconds) || std::isnan(a.duration) || std::isnan(b.duration) ||
        o < 0)
        return 0;
    return o;
}

TransitionHandles TimelineTrack::transitionHandles(const TimelineSegment& a, const TimelineSegment& b,
                                                   std::optional<double> outgoingTail) {
    if (a.isGapClip() || b.isGapClip())
        return {};
    double o = std::min({0.45 * a.duration, a.transitionOutSeconds, 0.45 * b.duration});
    if (std::isnan(a.duration) || std::isnan(a.transitionOutSeconds) || std::isnan(b.duration) || !(o > 0.0005))
        return {};
    double head = std::max(0.0, b.sourceStart) / startRate(b);
    if (std::isnan(head))
        head = 0;
    double tail = std::numeric_limits<double>::infinity();
    if (outgoingTail)
        tail = std::max(0.0, *outgoingTail) / endRate(a);
    double postRoll = std::min(tail, o - std::min(head, o / 2));
    double preRoll = std::min(head, o - postRoll);
    if (!(preRoll + postRoll > 0.0005))
        return {};
    return {preRoll, postRoll};
}

std::vector<TransitionWindow> TimelineTrack::compositionTransitionWindows() const {
    std::vector<TransitionWindow> windows;
    if (!isMagnetic)
        return windows;
    std::vector<TimelineSegment> playing = activeSegments();
    double cut = 0;
    for (std::size_t i = 0; i + 1 < playing.size(); ++i) {
        const TimelineSegment& a = playing[i];
        const TimelineSegment& b = playing[i + 1];
        cut += a.duration;
        TransitionHandles h = transitionHandles(a, b, std::nullopt);
        if (h.preRoll + h.postRoll > 0.0005)
            windows.push_back({a.id, a.transitionKind, cut - h.preRoll, cut + h.postRoll});
    }
    return windows;
}

} // namespace rediv
