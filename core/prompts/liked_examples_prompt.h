#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "prompts/liked_examples.h"
#include "recipes/clip_style.h"
#include "recipes/edit_recipe.h"
#include "timeline/timeline_document.h"

namespace rediv {

// The Thai prompt section that shows an agent up to three of the user's liked
// examples as models of rhythm, structure and style (never of content).
// Lengths count characters as a reader sees them. Nothing here writes or fails.
namespace LikedExamples {

inline constexpr std::size_t promptLimit = 3;
inline constexpr std::size_t perExampleChars = 2500;
inline constexpr std::size_t totalChars = 6000;

struct PromptBlock {
    std::string text;
    std::vector<StoredExample> used; // in entry order
};

// Enabled examples of the style's slug: those whose tags occur in the hint
// first, then the newest; ties keep the given order.
std::vector<StoredExample> applicable(const std::vector<StoredExample>& examples, ClipStyle style,
                                      std::string_view hint);
// None when no example applies or none fits.
std::optional<PromptBlock> promptBlock(const std::vector<StoredExample>& examples, ClipStyle style,
                                       std::string_view hint);
// One example's entry, at most `cap` characters, numbered from 1.
std::string promptEntry(const StoredExample& example, std::size_t index, std::size_t cap);
std::string settingsLine(const EditRecipe& recipe);
// "neon ×2, plain ×1" over the placed text titles; none without one.
std::optional<std::string> titleLine(const TimelineDocument& document);

} // namespace LikedExamples
} // namespace rediv
