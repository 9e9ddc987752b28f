#include "timeline/timeline_segment.h"

#include <algorithm>
#include <cmath>

#include "base/url.h"

namespace rediv {

namespace {

constexpr double kMinSpeed = 0.01;

double rate(double speed) { return std::isnan(speed) ? kMinSpeed : std::max(speed, kMinSpeed); }

bool timeBefore(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

} // namespace

std::vector<Keyframe> keyframesOf(const std::vector<Keyframe>& keyframes, KeyframeProperty property) {
    std::vector<Keyframe> out;
    for (const Keyframe& k : keyframes) {
        if (k.property == property)
            out.push_back(k);
    }
    std::stable_sort(out.begin(), out.end(), timeBefore);
    return out;
}

std::vector<KeyframeProperty> animatedPropertiesByName(const TimelineSegment& segment) {
    std::set<KeyframeProperty> present = segment.animatedProperties();
    std::vector<KeyframeProperty> out(present.begin(), present.end());
    std::sort(out.begin(), out.end(),
              [](KeyframeProperty a, KeyframeProperty b) { return rawValue(a) < rawValue(b); });
    return out;
}

ShotTiming TimelineSegment::timing() const { return ShotTiming{sourceStart, duration, speed, speedCurve}; }

double TimelineSegment::sourceConsumed() const {
    if (!speedCurve)
        return duration * rate(speed);
    return timing().sourceConsumed();
}

double TimelineSegment::sourceTimeAtClipTime(double t) const {
    if (!speedCurve)
        return sourceStart + rate(speed) * t;
    return timing().sourceTime(t);
}

double TimelineSegment::clipTimeAtSourceTime(double sourceTime) const {
    if (!speedCurve)
        return (sourceTime - sourceStart) / rate(speed);
    return timing().clipTime(sourceTime);
}

TimelineSegment TimelineSegment::retimedPart(double clipFrom, double clipTo) const {
    TimelineSegment part = *this;
    ShotTiming timed = timing().retimedPart(clipFrom, clipTo);
    part.sourceStart = timed.sourceStart;
    part.duration = std::max(0.0, clipTo - clipFrom);
    part.timelineStart = timelineStart + clipFrom;
    part.speed = timed.speed;
    part.speedCurve = timed.speedCurve;
    return part;
}

namespace {

ShotTiming::Followers followersOf(const TimelineSegment& segment) {
    ShotTiming::Followers followers;
    for (const Keyframe& k : segment.keyframes)
        followers.keyframeTimes.push_back(k.time);
    followers.audioFadeIn = segment.audioFadeIn;
    followers.audioFadeOut = segment.audioFadeOut;
    followers.transitionOutSeconds = segment.transitionOutSeconds;
    return followers;
}

void takeFollowers(TimelineSegment& segment, const ShotTiming::Followers& followers) {
    for (std::size_t i = 0; i < segment.keyframes.size() && i < followers.keyframeTimes.size(); ++i)
        segment.keyframes[i].time = followers.keyframeTimes[i];
    segment.audioFadeIn = followers.audioFadeIn;
    segment.audioFadeOut = followers.audioFadeOut;
    segment.transitionOutSeconds = followers.transitionOutSeconds;
}

} // namespace

void TimelineSegment::applySpeedCurve(const std::optional<SpeedCurve>& curve) {
    ShotTiming timed = timing();
    ShotTiming::Followers followers = followersOf(*this);
    timed.applySpeedCurve(curve, followers);
    duration = timed.duration;
    speed = timed.speed;
    speedCurve = timed.speedCurve;
    takeFollowers(*this, followers);
}

void TimelineSegment::retime(const SegmentTimeMap& oldMap) {
    ShotTiming::Followers followers = followersOf(*this);
    timing().retime(oldMap, followers);
    takeFollowers(*this, followers);
}

double TimelineSegment::staticValue(KeyframeProperty property) const {
    switch (property) {
    case KeyframeProperty::scale:
        return scale;
    case KeyframeProperty::offsetX:
        return offsetX;
    case KeyframeProperty::offsetY:
        return offsetY;
    case KeyframeProperty::rotation:
        return rotationDegrees;
    case KeyframeProperty::opacity:
        return opacity;
    }
    return 0;
}

double TimelineSegment::value(KeyframeProperty property, double t) const {
    std::vector<Keyframe> ks = keyframesOf(keyframes, property);
    if (ks.empty())
        return staticValue(property);
    if (ks.front().time >= t)
        return ks.front().value;
    if (t >= ks.back().time)
        return ks.back().value;
    for (std::size_t i = 0; i + 1 < ks.size(); ++i) {
        const Keyframe& k = ks[i];
        const Keyframe& next = ks[i + 1];
        if (k.time <= t && t <= next.time) {
            double span = std::max(next.time - k.time, 1e-6);
            double u = (t - k.time) / span;
            return k.value + (next.value - k.value) * apply(k.easing, u);
        }
    }
    return ks.back().value;
}

std::set<KeyframeProperty> TimelineSegment::animatedProperties() const {
    std::set<KeyframeProperty> out;
    for (const Keyframe& k : keyframes)
        out.insert(k.property);
    return out;
}

std::vector<double> TimelineSegment::keyframeTimes() const {
    std::vector<double> times;
    for (const Keyframe& k : keyframes)
        times.push_back(k.time);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

std::vector<double> TimelineSegment::rampSampleTimes() const {
    std::vector<double> times;
    for (const Keyframe& k : keyframes)
        times.push_back(k.time);
    for (KeyframeProperty property : kAllKeyframeProperties) {
        std::vector<Keyframe> ks = keyframesOf(keyframes, property);
        for (std::size_t i = 0; i + 1 < ks.size(); ++i) {
            if (ks[i].easing == KeyframeEasing::linear)
                continue;
            double span = ks[i + 1].time - ks[i].time;
            // A non-finite span has no samples; a long one is capped so a
            // stored time of 1e9 cannot ask for billions of samples.
            if (!std::isfinite(span))
                continue;
            double wanted = std::ceil(15.0 * span);
            if (!(wanted >= 2))
                continue;
            long n = wanted > static_cast<double>(kMaxRampSamples) ? kMaxRampSamples : static_cast<long>(wanted);
            for (long g = 1; g < n; ++g)
                times.push_back(ks[i].time + static_cast<double>(g) * span / static_cast<double>(n));
        }
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

bool TimelineSegment::hasCustomGeometry() const {
    if (!keyframes.empty())
        return true;
    constexpr double kTolerance = 0.0001;
    return std::fabs(scale - 1) > kTolerance || std::fabs(offsetX) > kTolerance || std::fabs(offsetY) > kTolerance ||
           std::fabs(rotationDegrees) > kTolerance || std::fabs(opacity - 1) > kTolerance;
}

} // namespace rediv
