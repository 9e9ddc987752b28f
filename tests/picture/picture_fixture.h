#pragma once

#include "timeline/keyframe.h"

namespace rediv::test {

// A keyframe of any property at a clip time, linear.
inline Keyframe keyframe(KeyframeProperty property, double time, double value) {
    Keyframe k;
    k.property = property;
    k.time = time;
    k.value = value;
    return k;
}

} // namespace rediv::test
