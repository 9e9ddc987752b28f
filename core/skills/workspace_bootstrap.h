#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/host_platform.h"
#include "skills/kit_layout.h"
#include "skills/setup_action.h"

namespace rediv {

// Makes sure, once per process, that the Workspace the agents run in is
// seeded, linked into the kit and trusted, before the first agent runs.
namespace WorkspaceBootstrap {

// The actions of the run; nothing on a platform without a Workspace of ours
// (macOS) or when an earlier call of this process already started it.
std::optional<std::vector<SetupAction>> ensureOnce(HostPlatform platform = HostPlatforms::current());
// Holds the kit vault, takes the layout from the environment and runs now.
std::vector<SetupAction> ensure();
// The launch synchronisation and one developer-log line ("kit").
std::vector<SetupAction> run(const KitLayout& layout, const std::optional<std::filesystem::path>& seedDir,
                             const std::filesystem::path& claudeJSON);
// Both CLAUDE.md and AGENTS.md lead to something.
bool isBuilt(const std::filesystem::path& workspace);

} // namespace WorkspaceBootstrap
} // namespace rediv
