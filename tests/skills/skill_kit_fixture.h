#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "skills/kit_layout.h"
#include "skills/setup_action.h"
#include "support/test_support.h"

namespace rediv::test {

// A seed folder from path → content, with its manifest (digests may be spoiled).
void writeSeed(const std::filesystem::path& seed, const std::string& version,
               const std::map<std::string, std::string>& files, const std::set<std::string>& wrongDigest = {});

// A small complete kit seed: the vendor kit (rules, the analyze skill, one
// .agents entry, doctor.py) and two house skills.
std::map<std::string, std::string> completeSeed();

// A kit home and Workspace in a temporary folder, with a seed beside them.
struct SkillKit {
    TempDir temp;
    KitLayout layout{temp.path() / "Dizezov/Kit", temp.path() / "Dizezov/Workspace"};
    std::filesystem::path seed = temp.path() / "seed";

    SkillKit();
    // Seeds, links Kit/do40 and builds the Workspace, as a launch would.
    std::vector<SetupAction> launch();
};

// (kind, path relative to `root`, detail) of every action, for golden lists.
std::vector<std::tuple<SetupAction::Kind, std::string, std::string>> described(
    const std::vector<SetupAction>& actions, const std::filesystem::path& root);

// A skill folder with SKILL.md front matter and extra files.
void writeSkill(const std::filesystem::path& folder, const std::string& name, const std::string& description = "d",
                const std::map<std::string, std::string>& extra = {});

} // namespace rediv::test
