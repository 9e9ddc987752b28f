#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "words/project_word_sets.h"
#include "words/word_set.h"

namespace rediv {

// The fixes and names that apply to one run, merged from the user's word sets
// under a project's choice.
struct EffectiveWords {
    std::vector<WordSet> sets;  // in merge order
    std::vector<WordFix> fixes; // at most one per `from`, first met first
    std::vector<std::string> names;

    static constexpr std::int64_t typedCount = 3;
    static constexpr std::size_t promptNames = 80;

    // Enabled sets (those of `use` when given), the `recordTo` set first and
    // the general set last unless it is the `recordTo` set; the earlier set
    // wins a word that two sets fix differently. Reads no files.
    static EffectiveWords merge(const std::vector<WordSet>& sets, const std::optional<ProjectWordSets>& choice);

    friend bool operator==(const EffectiveWords&, const EffectiveWords&) = default;
};

} // namespace rediv
