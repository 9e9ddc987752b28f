#include "overlays/overlay_keys.h"

#include <algorithm>
#include <cmath>

namespace rediv {

namespace {

constexpr double kSplitTolerance = 0.000001;
constexpr double kPlayheadTolerance = 0.0001;
constexpr double kShortestSpan = 0.000001;

// t held to 0 … duration; a negative stored duration holds it at 0.
double clampedTo(double t, double duration) { return std::max(0.0, std::min(duration, std::max(0.0, t))); }

std::vector<Keyframe> sortedKeys(const OverlayItem& item, KeyframeProperty property) {
    std::vector<Keyframe> keys;
    if (item.keyframes) {
        for (const Keyframe& k : *item.keyframes) {
            if (k.property == property)
                keys.push_back(k);
        }
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    return keys;
}

bool hasAnyKey(const OverlayItem& item, KeyframeProperty property) {
    return item.keyframes && std::any_of(item.keyframes->begin(), item.keyframes->end(),
                                         [&](const Keyframe& k) { return k.property == property; });
}

template <typename Keys> auto keyNear(Keys& keys, KeyframeProperty property, double t, double snap) {
    return std::find_if(keys.begin(), keys.end(),
                        [&](const Keyframe& k) { return k.property == property && std::abs(k.time - t) < snap; });
}

Keyframe freshKey(KeyframeProperty property, double time, double value) {
    Keyframe key;
    key.property = property;
    key.time = time;
    key.value = value;
    key.easing = KeyframeEasing::linear;
    return key;
}

} // namespace

std::set<KeyframeProperty> OverlayKeys::keyedProperties(const OverlayItem& item) {
    std::set<KeyframeProperty> keyed;
    if (item.keyframes) {
        for (const Keyframe& k : *item.keyframes)
            keyed.insert(k.property);
    }
    return keyed;
}

bool OverlayKeys::hasKeyframes(const OverlayItem& item) { return item.keyframes && !item.keyframes->empty(); }

std::vector<double> OverlayKeys::keyTimes(const OverlayItem& item) {
    std::vector<double> times;
    if (item.keyframes) {
        for (const Keyframe& k : *item.keyframes)
            times.push_back(k.time);
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

double OverlayKeys::keyStill(const OverlayItem& item, KeyframeProperty property) {
    switch (property) {
    case KeyframeProperty::scale:
        return 1.0;
    case KeyframeProperty::offsetX:
        return item.centerX;
    case KeyframeProperty::offsetY:
        return item.centerY;
    case KeyframeProperty::rotation:
        return item.canTilt() ? item.rotationDegrees() : 0.0;
    case KeyframeProperty::opacity:
        return item.opacity;
    }
    return 0;
}

double OverlayKeys::keyValue(const OverlayItem& item, KeyframeProperty property, double t) {
    const std::vector<Keyframe> keys = sortedKeys(item, property);
    if (keys.empty())
        return keyStill(item, property);
    if (!(t > keys.front().time))
        return keys.front().value;
    if (t >= keys.back().time)
        return keys.back().value;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const Keyframe& a = keys[i];
        const Keyframe& b = keys[i + 1];
        if (!(a.time <= t && t <= b.time))
            continue;
        const double span = std::max(b.time - a.time, kShortestSpan);
        const double w = apply(a.easing, (t - a.time) / span);
        return a.value + (b.value - a.value) * w;
    }
    return keys.back().value;
}

bool OverlayKeys::hasKey(const OverlayItem& item, KeyframeProperty property, double t) {
    return item.keyframes && keyNear(*item.keyframes, property, t, keySnap) != item.keyframes->end();
}

void OverlayKeys::setKey(OverlayItem& item, KeyframeProperty property, double t, double value) {
    if (!std::isfinite(t) || !std::isfinite(value))
        return;
    const double tc = clampedTo(t, item.duration);
    if (item.keyframes) {
        const auto near = keyNear(*item.keyframes, property, tc, keySnap);
        if (near != item.keyframes->end()) {
            near->value = value;
            return;
        }
    }
    std::vector<Keyframe> keys = item.keyframes.value_or(std::vector<Keyframe>{});
    if (!hasAnyKey(item, property) && tc > keySnap)
        keys.push_back(freshKey(property, 0, keyStill(item, property)));
    keys.push_back(freshKey(property, tc, value));
    item.keyframes = std::move(keys);
}

bool OverlayKeys::toggleKey(OverlayItem& item, KeyframeProperty property, double t) {
    if (!std::isfinite(t))
        return false;
    const double tc = clampedTo(t, item.duration);
    if (item.keyframes) {
        const auto near = keyNear(*item.keyframes, property, tc, keySnap);
        if (near != item.keyframes->end()) {
            item.keyframes->erase(near);
            if (item.keyframes->empty())
                item.keyframes.reset();
            return false;
        }
    }
    setKey(item, property, t, keyValue(item, property, t));
    return true;
}

std::pair<std::optional<std::vector<Keyframe>>, std::optional<std::vector<Keyframe>>>
OverlayKeys::keyframesSplit(const OverlayItem& item, double t) {
    if (!hasKeyframes(item))
        return {std::nullopt, std::nullopt};
    std::vector<Keyframe> left;
    std::vector<Keyframe> right;
    for (const Keyframe& k : *item.keyframes) {
        if (k.time < t - kSplitTolerance) {
            left.push_back(k);
        } else if (k.time > t + kSplitTolerance) {
            Keyframe moved = k;
            moved.time -= t;
            right.push_back(moved);
        }
    }
    for (KeyframeProperty property : keyedProperties(item)) {
        const double v = keyValue(item, property, t);
        left.push_back(freshKey(property, t, v));
        right.push_back(freshKey(property, 0, v));
    }
    return {std::move(left), std::move(right)};
}

std::optional<double> OverlayKeys::localTime(double timelineTime, const OverlayItem& item, bool clamped) {
    const double local = timelineTime - item.start;
    if (!clamped && !(local >= -kPlayheadTolerance && local <= item.duration + kPlayheadTolerance))
        return std::nullopt;
    return std::clamp(local, 0.0, std::max(0.0, item.duration));
}

void OverlayKeys::place(OverlayItem& item, double x, double y, double playhead) {
    const std::optional<double> tc = localTime(playhead, item, false);
    const auto axis = [&](KeyframeProperty property, double& still, double value) {
        if (!std::isfinite(value))
            return;
        if (!hasAnyKey(item, property)) {
            still = value;
            return;
        }
        if (tc)
            setKey(item, property, *tc, value);
    };
    axis(KeyframeProperty::offsetX, item.centerX, x);
    axis(KeyframeProperty::offsetY, item.centerY, y);
}

void OverlayKeys::setKeyed(OverlayItem& item, KeyframeProperty property, double value, std::optional<double> t) {
    if (!std::isfinite(value))
        return;
    if (property == KeyframeProperty::scale || hasAnyKey(item, property)) {
        if (t)
            setKey(item, property, *t, value);
        return;
    }
    switch (property) {
    case KeyframeProperty::offsetX:
        item.centerX = value;
        break;
    case KeyframeProperty::offsetY:
        item.centerY = value;
        break;
    case KeyframeProperty::opacity:
        item.opacity = value;
        break;
    case KeyframeProperty::rotation:
        if (item.canTilt())
            item.setRotationDegrees(value);
        break;
    case KeyframeProperty::scale:
        break;
    }
}

std::optional<TimelineSegment> OverlayKeys::setting(const TimelineSegment& segment, KeyframeProperty property,
                                                    double value, double playhead) {
    if (!std::isfinite(value))
        return std::nullopt;
    TimelineSegment copy = segment;
    const bool keyed = std::any_of(segment.keyframes.begin(), segment.keyframes.end(),
                                   [&](const Keyframe& k) { return k.property == property; });
    if (keyed) {
        const double local = playhead - segment.timelineStart;
        if (!(local >= -kPlayheadTolerance && local <= segment.duration + kPlayheadTolerance))
            return std::nullopt;
        const double tc = clampedTo(local, segment.duration);
        const auto near = keyNear(copy.keyframes, property, tc, segmentKeySnap);
        if (near != copy.keyframes.end())
            near->value = value;
        else
            copy.keyframes.push_back(freshKey(property, tc, value));
        return copy;
    }
    switch (property) {
    case KeyframeProperty::scale:
        copy.scale = value;
        break;
    case KeyframeProperty::offsetX:
        copy.offsetX = value;
        break;
    case KeyframeProperty::offsetY:
        copy.offsetY = value;
        break;
    case KeyframeProperty::rotation:
        copy.rotationDegrees = value;
        break;
    case KeyframeProperty::opacity:
        copy.opacity = value;
        break;
    }
    return copy;
}

} // namespace rediv
