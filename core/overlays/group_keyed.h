#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "timeline/keyframe.h"

namespace rediv {

struct OverlayItem;
struct TimelineSegment;

// A key group: one moment of an item's animation at which the keys of
// several properties belong together, edited as one. An item kind takes part
// by specialising GroupKeyedBinding with:
//   keys(item) / setKeys(item, list)  the keyframe list, never sorted here
//   keySpan(item)                      the length of the key time range
//   keyedValue(item, property, t)      the value shown at item time t
//   stillValue(item, property)         the value without keyframes
//   holdStill(item, property, value)   shows the value without animation
//   groupSnap                          two times closer than this are one group key
template <typename T> struct GroupKeyedBinding;

template <> struct GroupKeyedBinding<TimelineSegment> {
    static constexpr double groupSnap = 0.03;
    static std::vector<Keyframe> keys(const TimelineSegment& segment);
    static void setKeys(TimelineSegment& segment, std::vector<Keyframe> keys);
    static double keySpan(const TimelineSegment& segment);
    static double keyedValue(const TimelineSegment& segment, KeyframeProperty property, double t);
    static double stillValue(const TimelineSegment& segment, KeyframeProperty property);
    static void holdStill(TimelineSegment& segment, KeyframeProperty property, double value);
};

// An absent list reads as empty; an empty list is stored as none. Scale has
// no still field: holding a scale other than 1 keeps one key at 0.
template <> struct GroupKeyedBinding<OverlayItem> {
    static constexpr double groupSnap = 0.02;
    static std::vector<Keyframe> keys(const OverlayItem& item);
    static void setKeys(OverlayItem& item, std::vector<Keyframe> keys);
    static double keySpan(const OverlayItem& item);
    static double keyedValue(const OverlayItem& item, KeyframeProperty property, double t);
    static double stillValue(const OverlayItem& item, KeyframeProperty property);
    static void holdStill(OverlayItem& item, KeyframeProperty property, double value);
};

// The properties a group key moves together: a shot's position, size and
// tilt; an overlay's position and size, and its tilt when it can tilt.
std::vector<KeyframeProperty> groupProperties(const TimelineSegment& segment);
std::vector<KeyframeProperty> groupProperties(const OverlayItem& item);

namespace GroupKeyed {

using Properties = std::optional<std::vector<KeyframeProperty>>;

namespace detail {
inline bool listed(const Properties& properties, KeyframeProperty property) {
    return !properties || std::find(properties->begin(), properties->end(), property) != properties->end();
}
template <typename T> bool within(double a, double b) { return std::abs(a - b) < GroupKeyedBinding<T>::groupSnap; }
} // namespace detail

// The group times of the listed properties (all when none), ascending.
template <typename T> std::vector<double> groupTimes(const T& item, const Properties& properties = std::nullopt) {
    std::vector<double> times;
    for (const Keyframe& key : GroupKeyedBinding<T>::keys(item)) {
        if (detail::listed(properties, key.property))
            times.push_back(key.time);
    }
    std::sort(times.begin(), times.end());
    std::vector<double> out;
    for (double t : times) {
        if (out.empty() || t - out.back() >= GroupKeyedBinding<T>::groupSnap)
            out.push_back(t);
    }
    return out;
}

// The first group time within snap of the time.
template <typename T>
std::optional<double> groupTime(const T& item, double near, const Properties& properties = std::nullopt) {
    for (double t : groupTimes(item, properties)) {
        if (detail::within<T>(t, near))
            return t;
    }
    return std::nullopt;
}

// The easing of the first key (any property) within snap of the time.
template <typename T> std::optional<KeyframeEasing> groupEase(const T& item, double at) {
    for (const Keyframe& key : GroupKeyedBinding<T>::keys(item)) {
        if (detail::within<T>(key.time, at))
            return key.easing;
    }
    return std::nullopt;
}

// Keys every listed property at the time (held to 0 … keySpan), with the
// given values or what each shows there; a property new to the group first
// gets keys at the other group times holding its still value.
template <typename T>
void addGroupKey(T& item, const std::vector<KeyframeProperty>& properties, double at,
                 const std::map<KeyframeProperty, double>& values = {}) {
    using B = GroupKeyedBinding<T>;
    if (!std::isfinite(at))
        return;
    const double t = std::max(std::min(at, B::keySpan(item)), 0.0);
    const std::vector<double> times = groupTimes(item, Properties(properties));
    std::vector<Keyframe> work = B::keys(item);
    auto easeNear = [&](double time) {
        for (const Keyframe& key : work) {
            if (detail::within<T>(key.time, time))
                return key.easing;
        }
        return KeyframeEasing::linear;
    };
    for (KeyframeProperty property : properties) {
        auto given = values.find(property);
        const double value = given != values.end() && std::isfinite(given->second)
                                 ? given->second
                                 : B::keyedValue(item, property, t);
        const bool hasAny =
            std::any_of(work.begin(), work.end(), [&](const Keyframe& key) { return key.property == property; });
        if (!hasAny) {
            for (double time : times) {
                if (detail::within<T>(time, t))
                    continue;
                work.push_back(Keyframe{UUID::random(), property, time, B::stillValue(item, property), easeNear(time)});
            }
        }
        auto same = std::find_if(work.begin(), work.end(), [&](const Keyframe& key) {
            return key.property == property && detail::within<T>(key.time, t);
        });
        if (same != work.end()) {
            same->value = value;
            continue;
        }
        const Keyframe* before = nullptr;
        for (const Keyframe& key : work) {
            if (key.property == property && key.time < t && (before == nullptr || key.time > before->time))
                before = &key;
        }
        const KeyframeEasing easing = before ? before->easing : KeyframeEasing::linear;
        work.push_back(Keyframe{UUID::random(), property, t, value, easing});
    }
    B::setKeys(item, std::move(work));
}

// Removes at most one key per listed property at the group time there; a
// property left without keys holds the removed value still.
template <typename T> void removeGroupKey(T& item, const std::vector<KeyframeProperty>& properties, double at) {
    using B = GroupKeyedBinding<T>;
    const std::optional<double> group = groupTime(item, at, Properties(properties));
    if (!group)
        return;
    for (KeyframeProperty property : properties) {
        std::vector<Keyframe> keys = B::keys(item);
        auto found = std::find_if(keys.begin(), keys.end(), [&](const Keyframe& key) {
            return key.property == property && detail::within<T>(key.time, *group);
        });
        if (found == keys.end())
            continue;
        const double value = found->value;
        keys.erase(found);
        const bool left =
            std::any_of(keys.begin(), keys.end(), [&](const Keyframe& key) { return key.property == property; });
        B::setKeys(item, std::move(keys));
        if (!left)
            B::holdStill(item, property, value);
    }
}

// Adds a group key where there is none (true), else removes it (false).
template <typename T> bool toggleGroupKey(T& item, const std::vector<KeyframeProperty>& properties, double at) {
    if (!groupTime(item, at, Properties(properties))) {
        addGroupKey(item, properties, at);
        return true;
    }
    removeGroupKey(item, properties, at);
    return false;
}

// Every key (any property) of the group key there gets the easing.
template <typename T> void setGroupEase(T& item, double at, KeyframeEasing easing) {
    using B = GroupKeyedBinding<T>;
    const std::optional<double> group = groupTime(item, at);
    if (!group)
        return;
    std::vector<Keyframe> keys = B::keys(item);
    for (Keyframe& key : keys) {
        if (detail::within<T>(key.time, *group))
            key.easing = easing;
    }
    B::setKeys(item, std::move(keys));
}

// Moves the group key at `from` towards `to`, between its neighbours kept
// snap + 0.01 s away; the new time, or none when no group key is there.
template <typename T> std::optional<double> moveGroupKey(T& item, double from, double to) {
    using B = GroupKeyedBinding<T>;
    const std::optional<double> group = groupTime(item, from);
    if (!group || !std::isfinite(to))
        return std::nullopt;
    const std::vector<double> times = groupTimes(item);
    const double gap = B::groupSnap + 0.01;
    double lower = 0;
    double upper = B::keySpan(item);
    for (double t : times) {
        if (t < *group - 0.0001)
            lower = t + gap;
    }
    for (double t : times) {
        if (t > *group + 0.0001) {
            upper = t - gap;
            break;
        }
    }
    if (upper < lower)
        return *group;
    const double moved = std::min(std::max(to, lower), upper);
    std::vector<Keyframe> keys = B::keys(item);
    for (Keyframe& key : keys) {
        if (detail::within<T>(key.time, *group))
            key.time += moved - *group;
    }
    B::setKeys(item, std::move(keys));
    return moved;
}

// Removes every key of the listed properties, holding what they showed at the time.
template <typename T>
void clearGroupKeys(T& item, const std::vector<KeyframeProperty>& properties, double keepingLookAt) {
    using B = GroupKeyedBinding<T>;
    std::vector<double> held;
    for (KeyframeProperty property : properties)
        held.push_back(B::keyedValue(item, property, keepingLookAt));
    std::vector<Keyframe> keys = B::keys(item);
    std::erase_if(keys, [&](const Keyframe& key) {
        return std::find(properties.begin(), properties.end(), key.property) != properties.end();
    });
    B::setKeys(item, std::move(keys));
    for (std::size_t i = 0; i < properties.size(); ++i)
        B::holdStill(item, properties[i], held[i]);
}

} // namespace GroupKeyed
} // namespace rediv
