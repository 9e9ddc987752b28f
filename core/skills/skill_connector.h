#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "skills/kit_layout.h"
#include "skills/provider_key_adoption.h"
#include "skills/setup_action.h"
#include "skills/vendor_kit.h"

namespace rediv {

// Keeps Kit/do40 pointed at the app's own copy of the skills kit
// (Kit/do40-bundled), reports the connection, repairs it and synchronises it
// quietly before AI jobs. Nothing here throws: every step is an action.
namespace SkillConnector {

struct Status {
    std::filesystem::path vendor;
    bool usesWorkspace = false;
    std::optional<std::filesystem::path> connectedVendor;
    std::vector<std::string> bundled;
    std::vector<std::string> seeded;
    std::vector<std::string> available;
    std::vector<std::string> problems;
    std::vector<std::string> disabled;
    std::vector<std::string> loaded;
    bool usingBundled = false;

    // House names neither available nor disabled, in the order of `bundled`.
    std::vector<std::string> missing() const;
    friend bool operator==(const Status&, const Status&) = default;
};

struct Run {
    std::vector<SetupAction> actions;
    std::optional<std::filesystem::path> vendor;
    std::filesystem::path workspace;
    std::vector<std::string> problems;

    explicit Run(std::filesystem::path workspace) : workspace(std::move(workspace)) {}
    bool ok() const;
    std::vector<SetupAction> attention() const;
    std::vector<SetupAction> changed() const;
};

Status status(const std::filesystem::path& kitRoot, const KitLayout& layout,
              const std::optional<std::filesystem::path>& seedDir);
std::vector<SetupAction> pointToBundled(const KitLayout& layout, bool dryRun, std::chrono::system_clock::time_point now);
std::vector<SetupAction> ensureBundledCompatLinks(const KitLayout& layout, bool dryRun);
std::vector<SetupAction> ensureKitAgentsLink(const KitLayout& layout, bool dryRun);
Run repair(const KitLayout& layout, const std::optional<std::filesystem::path>& seedDir,
           const std::optional<std::filesystem::path>& claudeJSON, bool dryRun,
           std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
std::vector<SetupAction> launchSync(const KitLayout& layout, const std::optional<std::filesystem::path>& seedDir,
                                    const std::optional<std::filesystem::path>& claudeJSON,
                                    const std::optional<std::filesystem::path>& legacyEnv,
                                    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

} // namespace SkillConnector
} // namespace rediv
