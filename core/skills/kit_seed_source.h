#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment_map.h"
#include "skills/kit_seeder.h"

namespace rediv {

// Where the app's read-only kit seed is and what its manifest says. Never
// writes; every failure reads as no value or an empty list.
namespace KitSeedSource {

inline constexpr std::string_view overrideEnv = "REDIV_KIT_SEED_DIR";

// REDIV_KIT_SEED_DIR when set (empty: no seed, nothing else tried), else the
// seed the held kit vault unpacked; only a folder holding seed-manifest.json
// counts. Read afresh on every call.
std::optional<std::filesystem::path> bundledSeedDir();
std::optional<std::filesystem::path> bundledSeedDir(const EnvironmentMap& environment);

std::optional<SeedManifest> manifest(const std::optional<std::filesystem::path>& seedDir);
// The house skills the seed carries: "vazu skills/<name>/SKILL.md" keys, sorted.
std::vector<std::string> skillNames(const std::optional<std::filesystem::path>& seedDir);

} // namespace KitSeedSource
} // namespace rediv
