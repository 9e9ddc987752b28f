#pragma once

#include "timeline/keyframe.h"

namespace rediv {

// A keyframe of a shot's scale, with a new id.
inline Keyframe scaleKeyframe(double time, double value, KeyframeEasing easing = KeyframeEasing::linear) {
    Keyframe keyframe;
    keyframe.property = KeyframeProperty::scale;
    keyframe.time = time;
    keyframe.value = value;
    keyframe.easing = easing;
    return keyframe;
}

inline bool isScaleKeyframe(const Keyframe& keyframe) { return keyframe.property == KeyframeProperty::scale; }

} // namespace rediv
