#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit_pack.h"

namespace rediv {

// The skills an agent run may have and where each comes from (the kit pack or
// a folder on disk), the kit rules, and the choice of the skills that a prompt
// needs by whole-word mentions of their names.
struct RunSkillCatalog {
    std::map<std::string, std::string> packed; // name → entry prefix ending in "/"
    std::map<std::string, std::string> onDisk; // name → physical folder path
    bool rulesFromPack = false;
    std::string rulesText;
    std::shared_ptr<const KitPack::Reader> reader;

    // `kitHome` is the shared kit home whose built-in skill folders give way to the pack.
    static RunSkillCatalog make(const std::filesystem::path& workspace, std::shared_ptr<const KitPack::Reader> reader,
                                const std::filesystem::path& kitHome);

    std::vector<std::string> allNames() const;
    // Ascending; "_shared" always when the catalogue has it.
    std::vector<std::string> needed(std::string_view text, const std::vector<std::string>& extra) const;
    std::string skillText(const std::string& name) const;

    // Whether `name` stands in `text` as a whole word: not glued to a letter,
    // mark, digit, "-" or "_".
    static bool mentions(std::string_view text, std::string_view name);
    static bool isNameChar(char32_t c);

private:
    std::set<std::string> scan(std::string_view text) const;
};

} // namespace rediv
