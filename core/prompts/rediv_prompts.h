#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "recipes/edit_recipe.h"
#include "runtime/house_scripts.h"

namespace rediv {

// The shared pieces every prompt to a coding agent is built from. Each block
// is a pure function of its arguments and of the few files it reads (skill
// state, the title catalogue, named prompt texts); none fails.
namespace RedivPrompts {

// The fixed opening of almost every prompt (ends with a line feed).
std::string preamble();
// The user's brief fenced in "<<<" / ">>>" with its rules, then the word list
// and the prompt.
std::string withBrief(std::string_view prompt, std::string_view brief, const std::vector<std::string>& names);
// The first 80 names as a list the agent spells by.
std::string wordSetNames(const std::vector<std::string>& names);
// "skill `name` (`.agents/skills/name/SKILL.md`)"
std::string skill(std::string_view name);
// Not disabled and its SKILL.md exists under the kit. With no set given, the
// disabled list of skills-state.json in the prompt kit home is read.
bool hasSkill(std::string_view name, const std::filesystem::path& kitRoot,
              const std::optional<std::set<std::string>>& disabled);
std::string skillOrBrief(std::string_view name, const std::filesystem::path& kitRoot, std::string_view brief);
std::string styleSkill(ClipStyle style, const std::filesystem::path& kitRoot);
std::string cutStyleSkill(const EditRecipe& recipe, const std::filesystem::path& kitRoot);
std::string highlightSkill(const std::filesystem::path& kitRoot);
std::string houseCommand(HouseScript script, const std::filesystem::path& kitRoot);
std::string assetTool(std::string_view type, std::string_view into);
std::string sttRule(std::string_view transcriptsDir, const std::filesystem::path& kitRoot);
std::string lengthBrief(const EditRecipe& recipe);
std::string keywordHeadlineRules(const std::optional<std::string>& file);
std::string filteredTitleCatalog(const std::vector<std::string>& ids);
std::string breaksSchema();
std::string headSelfCheck(std::string_view contextFile, std::string_view workDir);
std::string dataOnlyRules(const std::filesystem::path& kitRoot);
std::string cutWorkRules(const std::filesystem::path& kitRoot);

// The turn that points at likely mis-heard words of a marked transcript text.
std::string suspectWords(std::string_view text, const std::vector<std::filesystem::path>& stills,
                         const std::filesystem::path& resultPath);

} // namespace RedivPrompts
} // namespace rediv
