#include <algorithm>
#include <cmath>

#include "timeline/music_loop.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

constexpr double kCoincidence = 1e-6;

bool byTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// The keyframe of a property lying on clip time t, if any.
const Keyframe* keyframeOn(const std::vector<Keyframe>& keyframes, KeyframeProperty property, double t) {
    for (const Keyframe& k : keyframes) {
        if (k.property == property && std::fabs(k.time - t) <= kCoincidence)
            return &k;
    }
    return nullptr;
}

// The latest keyframe of a property strictly before t (stable time order).
const Keyframe* latestBefore(const std::vector<Keyframe>& sorted, double t) {
    const Keyframe* out = nullptr;
    for (const Keyframe& k : sorted) {
        if (k.time < t)
            out = &k;
    }
    return out;
}

void rebaseKeyframesAfterStartTrim(TimelineSegment& segment, const TimelineSegment& before, double d) {
    std::vector<Keyframe> out;
    if (d > kCoincidence) {
        for (const Keyframe& k : before.keyframes) {
            if (k.time - d > kCoincidence) {
                Keyframe moved = k;
                moved.time -= d;
                out.push_back(moved);
            }
        }
        for (KeyframeProperty property : animatedPropertiesByName(before)) {
            Keyframe start;
            start.property = property;
            start.time = 0;
            start.value = before.value(property, d);
            if (const Keyframe* on = keyframeOn(before.keyframes, property, d)) {
                start.id = on->id;
                start.easing = on->easing;
            } else {
                const std::vector<Keyframe> sorted = keyframesOf(before.keyframes, property);
                if (const Keyframe* prior = latestBefore(sorted, d))
                    start.easing = prior->easing;
            }
            out.push_back(start);
        }
    } else {
        for (Keyframe k : before.keyframes) {
            k.time -= d;
            out.push_back(k);
        }
    }
    std::stable_sort(out.begin(), out.end(), byTime);
    segment.keyframes = std::move(out);
}

bool isPrimaryOrVisibleOverlay(const TimelineTrack& t) {
    return !t.isLocked && (t.kind == TrackKind::primaryVideo || (t.kind == TrackKind::overlayVideo && !t.isHidden));
}

} // namespace

TimelineDocument::UndoName TimelineDocument::trim(const UUID& segmentID, Edge edge, double to,
                                                  std::optional<double> assetDuration) {
    TimelineSegment* found = findSegment(segmentID);
    if (found == nullptr)
        return std::nullopt;
    TimelineSegment& s = *found;
    const double frame = oneFrame();
    if (edge == Edge::end) {
        double newDuration = to - s.timelineStart;
        if (!(newDuration >= frame))
            return std::nullopt;
        if (assetDuration) {
            double left = std::max(0.0, *assetDuration - s.sourceStart);
            double longest = s.speedCurve ? s.clipTimeAtSourceTime(s.sourceStart + left)
                                          : left / (s.speed < 0.01 || std::isnan(s.speed) ? 0.01 : s.speed);
            newDuration = std::min(newDuration, longest);
            if (!(newDuration >= frame))
                return std::nullopt;
        }
        if (s.speedCurve) {
            TimelineSegment part = s.retimedPart(0, newDuration);
            s.speed = part.speed;
            s.speedCurve = part.speedCurve;
        }
        double oldDuration = s.duration;
        s.duration = newDuration;
        bool fittedSong = MusicLoop::isMade(s.sourceURL);
        if (fittedSong && std::fabs(s.audioFadeOut - 0.1) <= 0.001 && oldDuration - 0.05 > newDuration)
            s.audioFadeOut = std::min(0.15 * newDuration, 1.5);
    } else {
        double d = std::max(0.0, to) - s.timelineStart;
        if (!(std::fabs(d) > 1e-9))
            return std::nullopt;
        double newDuration = s.duration - d;
        if (!(newDuration >= frame))
            return std::nullopt;
        const TimelineSegment before = s;
        if (s.speedCurve) {
            TimelineSegment part = s.retimedPart(d, s.duration);
            if (part.sourceStart < 0)
                return std::nullopt;
            s.sourceStart = part.sourceStart;
            s.speed = part.speed;
            s.speedCurve = part.speedCurve;
        } else {
            double newSourceStart = s.sourceStart + s.speed * d;
            if (!(newSourceStart >= 0))
                return std::nullopt;
            s.sourceStart = newSourceStart;
        }
        s.duration = newDuration;
        s.timelineStart += d;
        rebaseKeyframesAfterStartTrim(s, before, d);
    }
    s.provenance = Provenance::manual;
    relayout();
    return "ปรับขอบคลิป";
}

std::pair<TimelineSegment, TimelineSegment> TimelineDocument::splitHalves(const TimelineSegment& segment, double t) {
    TimelineSegment left = segment;
    left.duration = t;
    left.transitionOutSeconds = 0;
    left.audioFadeOut = 0;
    left.provenance = Provenance::manual;

    TimelineSegment right = segment;
    right.id = UUID::random();
    right.timelineStart = segment.timelineStart + t;
    right.duration = segment.duration - t;
    right.audioFadeIn = 0;
    right.provenance = Provenance::manual;

    if (segment.speedCurve) {
        TimelineSegment leftPart = segment.retimedPart(0, t);
        left.speed = leftPart.speed;
        left.speedCurve = leftPart.speedCurve;
        TimelineSegment rightPart = segment.retimedPart(t, segment.duration);
        right.sourceStart = rightPart.sourceStart;
        right.speed = rightPart.speed;
        right.speedCurve = rightPart.speedCurve;
    } else {
        right.sourceStart = segment.sourceStart + segment.speed * t;
    }

    left.keyframes.clear();
    right.keyframes.clear();
    for (const Keyframe& k : segment.keyframes) {
        if (k.time < t - kCoincidence) {
            left.keyframes.push_back(k);
        } else if (k.time > t + kCoincidence) {
            Keyframe moved = k;
            moved.time -= t;
            right.keyframes.push_back(moved);
        }
    }
    for (KeyframeProperty property : animatedPropertiesByName(segment)) {
        double v = segment.value(property, t);
        const Keyframe* on = keyframeOn(segment.keyframes, property, t);
        Keyframe end;
        end.property = property;
        end.time = t;
        end.value = v;
        if (on != nullptr) {
            end.id = on->id;
            end.easing = on->easing;
        }
        left.keyframes.push_back(end);

        Keyframe start;
        start.property = property;
        start.time = 0;
        start.value = v;
        if (on != nullptr) {
            start.easing = on->easing;
        } else {
            const std::vector<Keyframe> sorted = keyframesOf(segment.keyframes, property);
            if (const Keyframe* prior = latestBefore(sorted, t))
                start.easing = prior->easing;
        }
        right.keyframes.push_back(start);
    }
    std::stable_sort(left.keyframes.begin(), left.keyframes.end(), byTime);
    std::stable_sort(right.keyframes.begin(), right.keyframes.end(), byTime);
    return {std::move(left), std::move(right)};
}

TimelineDocument::UndoName TimelineDocument::split(double at, const std::optional<std::set<UUID>>& trackIDs) {
    const double frame = oneFrame();
    bool cut = false;
    for (TimelineTrack& track : tracks) {
        if (trackIDs && !trackIDs->count(track.id))
            continue;
        auto it = std::find_if(track.segments.begin(), track.segments.end(), [&](const TimelineSegment& s) {
            return s.isActive() && s.timelineStart <= at && at < s.timelineStart + s.duration;
        });
        if (it == track.segments.end())
            continue;
        double point = at - it->timelineStart;
        if (!(point > frame && it->duration - point > frame))
            continue;
        auto [left, right] = splitHalves(*it, point);
        UUID source = it->id;
        std::vector<UUID> pieces{left.id, right.id};
        *it = std::move(left);
        track.segments.insert(it + 1, std::move(right));
        adoptIntoGroup(source, pieces);
        cut = true;
    }
    if (!cut)
        return std::nullopt;
    relayout();
    return "แยกคลิป";
}

TimelineDocument::UndoName TimelineDocument::splitOnTrack(double at, const std::optional<UUID>& trackID) {
    if (!trackID)
        return split(at, std::nullopt);
    return split(at, std::set<UUID>{*trackID});
}

std::set<UUID> TimelineDocument::playheadSplitTrackIDs(double at, const std::set<UUID>& selection) const {
    auto under = [&](const TimelineSegment& s) {
        return selection.count(s.id) && s.isActive() && s.timelineStart <= at && at < s.timelineEnd();
    };
    std::set<UUID> eligible;
    bool lockedUnder = false;
    bool anySelected = false;
    for (const TimelineTrack& t : tracks) {
        for (const TimelineSegment& s : t.segments) {
            if (selection.count(s.id))
                anySelected = true;
            if (!under(s))
                continue;
            if (t.isLocked)
                lockedUnder = true;
            else if (!t.isHidden || t.kind == TrackKind::primaryVideo)
                eligible.insert(t.id);
        }
    }
    if (!eligible.empty())
        return eligible;
    if (lockedUnder || anySelected)
        return {};
    std::set<UUID> out;
    for (const TimelineTrack& t : tracks) {
        if (isPrimaryOrVisibleOverlay(t))
            out.insert(t.id);
    }
    return out;
}

TimelineDocument::UndoName TimelineDocument::slip(const UUID& segmentID, double by,
                                                  std::optional<double> assetDuration) {
    TimelineSegment* s = findSegment(segmentID);
    if (s == nullptr)
        return std::nullopt;
    double value = std::max(0.0, s->sourceStart + by);
    if (assetDuration)
        value = std::min(value, std::max(0.0, *assetDuration - s->sourceConsumed()));
    if (value == s->sourceStart || std::isnan(value))
        return std::nullopt;
    s->sourceStart = value;
    s->provenance = Provenance::manual;
    return "เลื่อนเนื้อในคลิป";
}

TimelineDocument::UndoName TimelineDocument::moveToTime(const UUID& segmentID, double time) {
    std::optional<SegmentLocation> at = segment(segmentID);
    if (!at || tracks[at->trackIndex].isMagnetic)
        return std::nullopt;
    TimelineSegment& s = tracks[at->trackIndex].segments[at->segmentIndex];
    s.timelineStart = std::isnan(time) ? 0.0 : std::max(0.0, time);
    s.provenance = Provenance::manual;
    return "ย้ายคลิป";
}

TimelineDocument::UndoName TimelineDocument::moveToIndex(const UUID& segmentID, std::int64_t index) {
    std::optional<SegmentLocation> at = segment(segmentID);
    if (!at || !tracks[at->trackIndex].isMagnetic)
        return std::nullopt;
    auto& segments = tracks[at->trackIndex].segments;
    auto last = static_cast<std::int64_t>(segments.size()) - 1;
    std::int64_t target = std::clamp<std::int64_t>(index, 0, last);
    if (target == static_cast<std::int64_t>(at->segmentIndex))
        return std::nullopt;
    TimelineSegment moving = std::move(segments[at->segmentIndex]);
    segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(at->segmentIndex));
    segments.insert(segments.begin() + target, std::move(moving));
    relayout();
    return "ย้ายลำดับคลิป";
}

TimelineDocument::UndoName TimelineDocument::setSpeed(const UUID& segmentID, double requested) {
    TimelineSegment* found = findSegment(segmentID);
    if (found == nullptr)
        return std::nullopt;
    TimelineSegment& s = *found;
    double consumed = s.speedCurve ? s.sourceConsumed() : s.speed * s.duration;
    double upper = std::max(0.25, std::min(4.0, consumed / 0.1));
    if (std::isnan(upper))
        upper = 0.25;
    double speed = std::min(std::isnan(requested) ? 0.25 : std::max(requested, 0.25), upper);
    if (!s.speedCurve) {
        if (!(std::fabs(speed - s.speed) > 0.0001))
            return std::nullopt;
        double oldSpeed = s.speed;
        double ratio = oldSpeed / speed;
        double newDuration = std::max(0.1, s.duration * oldSpeed / speed);
        s.speed = speed;
        s.duration = newDuration;
        s.transitionOutSeconds = std::min(0.5 * newDuration, s.transitionOutSeconds);
        for (Keyframe& k : s.keyframes)
            k.time = std::min(newDuration, std::max(0.0, k.time * ratio));
        double fadeIn = std::min(newDuration, s.audioFadeIn * ratio);
        s.audioFadeOut = std::min(std::max(0.0, newDuration - fadeIn), s.audioFadeOut * ratio);
        s.audioFadeIn = fadeIn;
    } else {
        const SegmentTimeMap oldMap = s.timing().timeMap();
        s.speedCurve.reset();
        s.speed = speed;
        s.duration = std::max(0.1, consumed / speed);
        s.retime(oldMap);
    }
    s.provenance = Provenance::manual;
    relayout();
    return "ปรับความเร็ว";
}

TimelineDocument::UndoName TimelineDocument::deleteSegment(const UUID& segmentID, bool /*ripple*/) {
    std::optional<SegmentLocation> at = segment(segmentID);
    if (!at)
        return std::nullopt;
    auto& segments = tracks[at->trackIndex].segments;
    segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(at->segmentIndex));
    relayout();
    // A deleted item leaves every group it was in.
    pruneGroups();
    return "ลบคลิป";
}

TimelineDocument::UndoName TimelineDocument::setState(const UUID& segmentID, SegmentState state) {
    TimelineSegment* s = findSegment(segmentID);
    if (s == nullptr || s->state == state)
        return std::nullopt;
    s->state = state;
    s->provenance = Provenance::manual;
    relayout();
    return state == SegmentState::ignored ? "พักคลิปไว้" : "เอาคลิปกลับมา";
}

TimelineDocument::UndoName TimelineDocument::restoreAll(double lower, double upper) {
    bool changed = false;
    for (TimelineTrack& t : tracks) {
        for (TimelineSegment& s : t.segments) {
            if (s.state == SegmentState::ignored && lower <= s.timelineStart && s.timelineStart <= upper) {
                s.state = SegmentState::active;
                changed = true;
            }
        }
    }
    if (!changed)
        return std::nullopt;
    relayout();
    return "กู้คลิปที่พักไว้";
}

} // namespace rediv
