#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "skills/kit_layout.h"
#include "skills/setup_action.h"
#include "skills/vendor_kit.h"

namespace rediv {

// Copies the provider keys of an earlier vendor kit's ".env" once into the
// Workspace, keeping a marker until the copy has succeeded. The earlier file
// is only read. Nothing here throws: every outcome is an action.
namespace SkillConnector {

std::filesystem::path pendingEnvFile(const KitLayout& layout);
// The ".env" of the vendor kit that Kit/do40 links to (links resolved).
std::optional<std::filesystem::path> adoptableEnv(const KitLayout& layout);
// The ".env" of the folder that the vendor-link step moved aside at `now`.
std::optional<std::filesystem::path> movedAsideEnv(const std::vector<SetupAction>& actions, const KitLayout& layout,
                                                   std::chrono::system_clock::time_point now);
std::optional<std::filesystem::path> newestPreviousEnv(const KitLayout& layout);
// The copy is created owner-only (0600) before any byte is written.
std::vector<SetupAction> adoptEnv(const std::filesystem::path& source, const KitLayout& layout);
std::vector<SetupAction> settleEnv(const KitLayout& layout, const std::optional<std::filesystem::path>& candidate);

} // namespace SkillConnector
} // namespace rediv
