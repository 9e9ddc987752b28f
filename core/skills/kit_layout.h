#pragma once

#include <filesystem>
#include <optional>

#include "platform/environment_map.h"

namespace rediv {

// The kit home and the Workspace; every other kit location is derived from
// the kit home by a fixed name.
struct KitLayout {
    std::filesystem::path kitHome;
    std::filesystem::path workspace;

    std::filesystem::path vendorKit() const { return kitHome / "do40"; }
    std::filesystem::path bundledKit() const { return kitHome / "do40-bundled"; }
    std::filesystem::path ourSkills() const { return kitHome / "vazu skills"; }
    std::filesystem::path loadedSkills() const { return kitHome / "loaded skills" / ""; }
    std::filesystem::path loadedBackups() const { return kitHome / "loaded skills" / ".backup" / ""; }
    std::filesystem::path skillsState() const { return kitHome / "skills-state.json"; }
    std::filesystem::path mySkills() const { return kitHome / "my skills" / ""; }
    std::filesystem::path mySkillsBackups() const { return kitHome / "my skills" / ".backup" / ""; }
    std::filesystem::path mySkillsTrust() const { return kitHome / "my-skills-trust.json"; }

    // "Kit" and "Workspace" in the app's data folder below `home`.
    static KitLayout appSupport(const std::filesystem::path& home);
    static KitLayout appSupport();

    friend bool operator==(const KitLayout&, const KitLayout&) = default;
};

// The layout the kit doctor checks, when it set one for this process.
namespace KitDoctor {
std::optional<KitLayout> overrideKitLayout();
void setOverrideKitLayout(std::optional<KitLayout> layout);
} // namespace KitDoctor

namespace UpdatesCLI::Context {
// The doctor's override; else REDIV_KIT_HOME (when not empty) with the kit
// root as the Workspace; else the app's own layout.
KitLayout layout(const EnvironmentMap& environment, const std::filesystem::path& kitRoot);
} // namespace UpdatesCLI::Context

} // namespace rediv
