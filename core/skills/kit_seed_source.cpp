#include "skills/kit_seed_source.h"

#include <set>

#include "kit/kit_paths.h"
#include "kit/kit_vault.h"
#include "platform/file_util.h"

namespace rediv::KitSeedSource {

namespace fs = std::filesystem;

std::optional<fs::path> bundledSeedDir() { return bundledSeedDir(processEnvironment()); }

std::optional<fs::path> bundledSeedDir(const EnvironmentMap& environment) {
    fs::path candidate;
    if (auto it = environment.find(std::string(overrideEnv)); it != environment.end()) {
        if (it->second.empty())
            return std::nullopt;
        candidate = it->second;
    } else {
        std::optional<KitVault::Session> session = KitVault::hold();
        if (!session)
            return std::nullopt;
        candidate = session->seed;
    }
    if (!pathExistsOrIsLink(candidate / std::string(KitSeeder::manifestName)))
        return std::nullopt;
    return candidate;
}

std::optional<SeedManifest> manifest(const std::optional<fs::path>& seedDir) {
    if (!seedDir)
        return std::nullopt;
    Result<std::string> text = readFileBytes(*seedDir / std::string(KitSeeder::manifestName));
    if (!text)
        return std::nullopt;
    Result<SeedManifest> decoded = SeedManifest::decode(*text);
    if (!decoded)
        return std::nullopt;
    return std::move(*decoded);
}

std::vector<std::string> skillNames(const std::optional<fs::path>& seedDir) {
    std::optional<SeedManifest> read = manifest(seedDir);
    if (!read)
        return {};
    std::set<std::string> names;
    for (const auto& [key, entry] : read->files) {
        const std::vector<std::string> pieces = relativeComponents(key);
        if (pieces.size() == 3 && pieces[0] == "vazu skills" && pieces[2] == "SKILL.md")
            names.insert(pieces[1]);
    }
    return {names.begin(), names.end()};
}

} // namespace rediv::KitSeedSource
