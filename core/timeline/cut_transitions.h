#pragma once

#include <optional>
#include <vector>

#include "timeline/transition_kind.h"

namespace rediv {

// The families of transitions that the cut's rules and the sound-effect cues
// tell apart: moving pictures, flashes, hits, and every other kind.
namespace CutTransitions {

enum class Family { moving, flash, hit, other };

Family family(TransitionKind kind);
// The first allowed kind of the wanted kind's family, else the first allowed
// kind; none for an empty list.
std::optional<TransitionKind> closest(TransitionKind wanted, const std::vector<TransitionKind>& allowed);

} // namespace CutTransitions
} // namespace rediv
