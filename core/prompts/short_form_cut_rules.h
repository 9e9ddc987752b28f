#pragma once

#include <optional>
#include <string>
#include <vector>

#include "picture/short_form_rules.h"

namespace rediv::ShortFormRules {

// The replacement texts of "PromptText/shortform-trims.json" that adapt two
// lines of the base rules to the run's options.
struct Trims {
    std::string titleFloorPrefix;    // the start of the title-floor line
    std::string titleFloorTrimmed;   // the whole line when trimmed title rules are enforced
    std::string brollPrefix;         // the start of the b-roll line
    std::string brollTiming;         // the timing words inside it
    std::string brollTimingAnchored; // their replacement when b-roll is anchored
};

// Read on every use; none when the entry is missing or does not decode.
std::optional<Trims> trims();
// The lines of "story-rules" (the missing marker when it cannot be read).
std::vector<std::string> storyRules();
// "music-choice" with the music file filled in.
std::string musicChoiceRules(const std::string& musicFile);
// The short-form rules block of the cut prompt: the base rules with the title
// tiers filled in and the trims applied, the story rules, then the content
// group's own rules. Missing texts leave the missing marker in their place.
std::string cutRules(ContentGroup group, bool trimEnforcedTitleRules, bool anchoredBroll);

} // namespace rediv::ShortFormRules
