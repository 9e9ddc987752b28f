#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json_value.h"
#include "project/clip_variant.h"
#include "recipes/edit_recipe.h"

namespace rediv {

// How the variants mode splits long footage: one topic per sub-clip, or
// several versions of one story.
enum class SplitMode { topics, versions };

std::string_view splitModeRawValue(SplitMode mode);
std::optional<SplitMode> splitModeFromRawValue(std::string_view raw);
std::string_view splitModeUnit(SplitMode mode);
std::string_view splitModePromptName(SplitMode mode);
std::string_view splitModeTitle(SplitMode mode);
std::string_view splitModeLine(SplitMode mode);

// Whether the footage holds the sub-clips asked for, and the Thai words when not.
namespace SplitFeasibility {

struct ClipEntry {
    std::string name;
    std::optional<double> seconds;
    bool isStill = false;
};

struct Check {
    std::int64_t count = 0;
    std::int64_t fits = 0;
    double contentSeconds = 0;
    double minClipSeconds = 0;
    bool fromSpeech = false;
    SplitMode mode = SplitMode::topics;

    bool ok() const { return fits >= count; }
    bool impossible() const;
    std::optional<std::int64_t> suggestedCount() const;
    std::optional<std::string> setLabel() const;
    std::string blockTitle() const;
    std::optional<std::string> note() const;

    friend bool operator==(const Check&, const Check&) = default;
};

// Usable content: the speech measured from the analysis context, or the sum
// of the clips' durations when there is none.
std::pair<double, bool> content(const std::filesystem::path& contextFile, const std::vector<ClipEntry>& clips);
// From the recipe: 15 s without a target, else max(target − max(tolerance, 0), 5).
double minClipSeconds(const EditRecipe& recipe);
Check check(std::int64_t count, double contentSeconds, bool fromSpeech, const EditRecipe& recipe,
            SplitMode mode = SplitMode::topics);

} // namespace SplitFeasibility

// Drops proposed versions too like one kept before them.
namespace SplitVersions {

inline constexpr double hookOverlap = 0.7;
inline constexpr double orderSame = 0.85;
// The most half-second buckets one version counts (four hours of material).
inline constexpr std::size_t playedLimit = 14'400;

struct Filtered {
    std::vector<VariantWire> kept;
    std::vector<std::pair<std::string, std::string>> dropped; // title, Thai reason
};

Filtered filter(const std::vector<VariantWire>& proposals, SplitMode mode);
Filtered distinct(const std::vector<VariantWire>& proposals);
std::optional<std::string> same(const std::vector<VariantPick>& picks,
                                const std::vector<std::vector<VariantPick>>& kept);
bool sameHook(const std::optional<VariantPick>& a, const std::optional<VariantPick>& b);
double orderSimilarity(const std::vector<VariantPick>& a, const std::vector<VariantPick>& b);
std::vector<std::string> played(const std::vector<VariantPick>& picks);

} // namespace SplitVersions

} // namespace rediv
