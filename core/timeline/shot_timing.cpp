#include "timeline/shot_timing.h"

#include <algorithm>
#include <cmath>

namespace rediv {

namespace {

double atLeastTiny(double value) { return value > 1e-12 ? value : 1e-12; }

double windowTotal(const SpeedCurve& curve) {
    const SegmentTimeMap::Integral integral = SegmentTimeMap::Integral::of(curve, 2048);
    return integral.cumulative.empty() ? 1 : integral.total();
}

} // namespace

SegmentTimeMap ShotTiming::timeMap() const {
    if (speedCurve)
        return SegmentTimeMap::curve(*speedCurve, duration);
    return SegmentTimeMap::constant(duration, speed);
}

double ShotTiming::sourceConsumed() const {
    if (speedCurve)
        return timeMap().sourceDuration();
    return duration * std::max(speed, 0.01);
}

double ShotTiming::perUnit() const {
    const SpeedCurve& curve = *speedCurve;
    const double total = atLeastTiny(SegmentTimeMap::inverseMeanSpeed(curve));
    const double span = atLeastTiny(curve.domainEnd - curve.domainStart);
    return duration / (total * span);
}

double ShotTiming::sourceTime(double t) const {
    if (!speedCurve)
        return sourceStart + t * std::max(speed, 0.01);
    if (t >= 0 && t <= duration)
        return sourceStart + timeMap().sourceOffset(t);
    const SpeedCurve& curve = *speedCurve;
    const double p = perUnit();
    const double x = t < 0 ? curve.position(t, curve.domainStart, p)
                           : curve.position(t - duration, curve.domainEnd, p);
    return sourceStart + p * (x - curve.domainStart);
}

double ShotTiming::clipTime(double s) const {
    if (!speedCurve)
        return (s - sourceStart) / std::max(speed, 0.01);
    const double offset = s - sourceStart;
    const SegmentTimeMap map = timeMap();
    if (offset >= 0 && offset <= map.sourceDuration())
        return map.clipTime(offset);
    const SpeedCurve& curve = *speedCurve;
    const double p = perUnit();
    const double x = curve.domainStart + offset / p;
    if (offset < 0)
        return curve.clipSeconds(curve.domainStart, x, p);
    return duration + curve.clipSeconds(curve.domainEnd, x, p);
}

double ShotTiming::startSpeed() const { return speedCurve ? timeMap().startSpeed : std::max(speed, 0.01); }
double ShotTiming::endSpeed() const { return speedCurve ? timeMap().endSpeed : std::max(speed, 0.01); }

double ShotTiming::averageSpeed() const {
    if (speedCurve)
        return sourceConsumed() / std::max(duration, 1e-9);
    return std::max(speed, 0.01);
}

std::vector<SegmentTimeMap::Range> ShotTiming::fastMuteRanges() const {
    if (!speedCurve || !speedCurve->mutesFastParts())
        return {};
    return timeMap().fastRanges;
}

ShotTiming ShotTiming::retimedPart(double from, double to) const {
    const double sourceFrom = sourceTime(from);
    const double sourceTo = sourceTime(to);
    ShotTiming part = *this;
    part.sourceStart = sourceFrom;
    part.duration = std::max(to - from, 0.0);
    if (!speedCurve)
        return part;
    const SpeedCurve& curve = *speedCurve;
    const double span = curve.domainEnd - curve.domainStart;
    const double consumed = duration / atLeastTiny(SegmentTimeMap::inverseMeanSpeed(curve));
    const double u = curve.domainStart + span * (sourceFrom - sourceStart) / std::max(consumed, 1e-9);
    double v = curve.domainStart + span * (sourceTo - sourceStart) / std::max(consumed, 1e-9);
    if (v - u <= 1e-9)
        v = u + 0.000001;
    // The window is set directly, not re-sanitised.
    part.speedCurve->domainStart = u;
    part.speedCurve->domainEnd = v;
    part.speed = 1 / std::max(SegmentTimeMap::inverseMeanSpeed(*part.speedCurve), 1e-9);
    return part;
}

void ShotTiming::applySpeedCurve(const std::optional<SpeedCurve>& curve, Followers& followers) {
    const SegmentTimeMap oldMap = timeMap();
    const double consumed = sourceConsumed();
    if (curve) {
        const double total = windowTotal(*curve);
        speedCurve = curve;
        duration = std::max(consumed * total, 0.1);
        speed = 1 / std::max(total, 1e-9);
    } else {
        speedCurve.reset();
    }
    retime(oldMap, followers);
}

void ShotTiming::retime(const SegmentTimeMap& oldMap, Followers& followers) const {
    const SegmentTimeMap newMap = timeMap();
    auto mapped = [&](double clipTime) { return newMap.clipTime(oldMap.sourceOffset(clipTime)); };
    auto inShot = [&](double value) { return std::min(std::max(value, 0.0), duration); };
    for (double& time : followers.keyframeTimes)
        time = inShot(mapped(time));
    followers.audioFadeIn = inShot(mapped(followers.audioFadeIn));
    const double fadeOutStart = mapped(oldMap.timelineDuration() - followers.audioFadeOut);
    const double candidate = duration - std::min(duration, std::max(fadeOutStart, 0.0));
    followers.audioFadeOut = std::min(std::max(candidate, 0.0), std::max(duration - followers.audioFadeIn, 0.0));
    followers.transitionOutSeconds = std::min(followers.transitionOutSeconds, duration * 0.5);
}

} // namespace rediv
