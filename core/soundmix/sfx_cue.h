#pragma once

#include <cstdint>
#include <string>

#include "soundmix/sound_category.h"

namespace rediv {

namespace SFXCues {

// One proposed sound effect: where on the timeline, of which category, why
// (Thai), and how much it matters (a lower rank is kept first).
struct Cue {
    double time = 0;
    SoundCategory category = SoundCategory::whoosh;
    std::string reason;
    std::int64_t rank = 0;
    bool isTitlePop = false;

    friend bool operator==(const Cue&, const Cue&) = default;
};

} // namespace SFXCues
} // namespace rediv
