#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "skills/setup_action.h"

namespace rediv {

// How the kit's folders sit on disk behind links.
class KitLinker final {
public:
    KitLinker() = delete;

    // The physical path of a location: standardised, the nearest existing
    // ancestor with its links resolved, the missing tail appended again. Two
    // places are the same when these texts are equal. Never fails.
    static std::string physical(const std::filesystem::path& location);

    // The folder that physically holds the kit's ".agents": the parent of the
    // link's target when kit/.agents (or else an existing kit/CLAUDE.md) is a
    // link, otherwise the kit folder itself. Never fails.
    static std::filesystem::path vendorRoot(const std::filesystem::path& kitRoot);

    // The path with its links resolved when something is there, else only standardised.
    static std::string realPath(const std::filesystem::path& location);
    // Marks the Workspace as trusted in the agent's configuration file
    // (projects[<real path>].hasTrustDialogAccepted = true), keeping every
    // other value, the file's mode and a backup; a file it cannot read or
    // understand is never written.
    static std::vector<SetupAction> trustWorkspace(
        const std::filesystem::path& workspace, const std::filesystem::path& claudeJSON, bool dryRun,
        std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
};

// "/a/./b/../c/" → "/a/c": "." and ".." removed lexically, no trailing "/".
std::filesystem::path standardizedPath(const std::filesystem::path& path);

} // namespace rediv
