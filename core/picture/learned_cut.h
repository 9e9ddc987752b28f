#pragma once

#include <optional>

#include "soundmix/sound_category.h"

namespace rediv {

// What the user's learned cut recipe measured in its example clips, as far as
// the editing side acts on it.
namespace LearnedCut {

// The sound-effect habit of the examples: whether they put sounds on
// transitions or on plain cuts more often than chance, which kind, and how
// many per ten seconds.
struct SoundHabit {
    bool onTransitions = false;
    bool onCuts = false;
    std::optional<SoundCategory> category;
    double perTenSeconds = 0;
    friend bool operator==(const SoundHabit&, const SoundHabit&) = default;
};

} // namespace LearnedCut

} // namespace rediv
