#include "timeline/word_grow_scale.h"

#include <algorithm>
#include <cmath>

namespace rediv::WordGrow {

double clamp(double scale) {
    if (!std::isfinite(scale))
        return defaultScale;
    return std::min(std::max(scale, minScale), maxScale);
}

} // namespace rediv::WordGrow
