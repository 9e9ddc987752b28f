#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_platform.h"

namespace rediv {

// Where the agents' installers put their programs.
namespace AgentSetup {

// The Claude Code launcher in the user's folder (~/.local/bin/claude); the
// file may be missing.
std::filesystem::path claudeLauncher(const std::filesystem::path& home);
// The command npm installs under a global prefix: "<prefix>/<name>.cmd" on
// Windows, "<prefix>/bin/<name>" elsewhere.
std::filesystem::path npmCommand(std::string_view name, const std::filesystem::path& prefix, HostPlatform platform);

} // namespace AgentSetup

// The machine's own Claude Code rules that the agents must keep too.
namespace MachineRules {

// The commands inside "Bash(…)" entries of permissions.deny in
// .claude/settings.local.json and .claude/settings.json under `cwd`, in file
// order. Never fails: unreadable files give nothing.
std::vector<std::string> deniedCommands(const std::optional<std::filesystem::path>& cwd);
// An English note for the agent naming those commands; none without any.
std::optional<std::string> systemNote(const std::optional<std::filesystem::path>& cwd);

} // namespace MachineRules
} // namespace rediv
