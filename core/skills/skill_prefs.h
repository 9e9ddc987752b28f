#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/result.h"
#include "skills/kit_layout.h"
#include "skills/setup_action.h"

namespace rediv {

// The one preference of the skills library, "skills-state.json": the names
// of the skills switched off, whatever their origin.
struct SkillPrefs {
    std::int64_t schema = 1;
    std::vector<std::string> disabled;

    // Strict: both keys, an integer schema and an array of texts.
    static Result<SkillPrefs> decode(std::string_view text);
    // Pretty, keys sorted, the names once each and sorted.
    std::string encode() const;
    friend bool operator==(const SkillPrefs&, const SkillPrefs&) = default;
};

namespace SkillLibrary {

// The layout's preferences, or the defaults when the file is missing or not
// that record.
SkillPrefs prefs(const KitLayout& layout);
std::set<std::string> disabledNames(const KitLayout& layout);

// Rebuilds the Workspace links while the kit is connected and the Workspace
// exists; nothing otherwise.
std::vector<SetupAction> refreshWorkspace(const KitLayout& layout);
// Switches one name on or off in the preferences (written atomically) and
// refreshes the Workspace.
Result<std::vector<SetupAction>> setEnabled(const std::string& name, bool enabled, const KitLayout& layout);

} // namespace SkillLibrary
} // namespace rediv
