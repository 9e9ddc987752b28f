#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "picture/learned_cut.h"
#include "picture/short_form_rules.h"
#include "soundmix/sfx_policy.h"
#include "timeline/transition_kind.h"

namespace rediv {

// Where a finished short video gets its sound effects, and of which kind,
// planned from its transitions, bursts, titles, top panels and effects
// without any AI.
namespace SFXCues {

// One planned effect; lower ranks are chosen first.
struct Cue {
    double time = 0;
    SoundCategory category = SoundCategory::other;
    std::string reason; // Thai, shown to the user
    int rank = 5;
    bool isTitlePop = false;
    friend bool operator==(const Cue&, const Cue&) = default;
};

inline constexpr double whooshLead = 0.12; // a whoosh starts this much before its cut
inline constexpr int maxTitlePops = 2;
inline constexpr double anyGap = 0.6;
inline constexpr int maxPerTenSeconds = 4;

// The transition families that get a whoosh, a whoosh on a flash, and an impact.
const std::set<TransitionKind>& movingTransitions();
const std::set<TransitionKind>& flashTransitions();
const std::set<TransitionKind>& hitTransitions();

// The file stems of the library's starter effects of a category, in
// preference order (none for reaction and other).
const std::vector<std::string_view>& kitNames(SoundCategory category);

// The cues of a document, sorted by time: candidates from transitions,
// learned cuts, bursts, titles, top panels and video effects, chosen by rank
// while none crowds the effects already placed or chosen, and with at most
// two title pops.
std::vector<Cue> plan(const TimelineDocument& document, ShortFormRules::ContentGroup group,
                      const std::vector<SFXPolicy::Placed>& existing = {},
                      const std::optional<LearnedCut::SoundHabit>& learned = std::nullopt);

// Adding `time` would put five effects inside less than ten seconds.
bool overfull(double time, const std::vector<double>& starts);

} // namespace SFXCues

} // namespace rediv
