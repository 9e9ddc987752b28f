#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "skills/kit_layout.h"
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
    // A link of either kind the platform layer makes (a symbolic link or a
    // recorded file link).
    static bool isSymlink(const std::filesystem::path& location);
    // From a folder to a target, both standardised: "..", then the target's
    // own components; "." for the folder itself. Case counts.
    static std::string relativePath(const std::filesystem::path& base, const std::filesystem::path& target);
    // The visible names in a folder (no leading "."), sorted; empty when it
    // cannot be listed.
    static std::vector<std::string> entries(const std::filesystem::path& folder);
    // The entries that are folders (links followed), without names beginning with "_".
    static std::vector<std::string> subfolders(const std::filesystem::path& folder);

    // Where a build moves real items found where a link belongs: a folder
    // "kit-quarantine-<stamp>" beside the Workspace, made only when used.
    struct Quarantine {
        std::filesystem::path folder;
        std::filesystem::path root;
        std::filesystem::path destination(const std::filesystem::path& item) const;
    };

    struct TopLink {
        std::string_view name;
        std::string_view vendorPath;
        bool optional;
    };
    static const std::vector<TopLink> topLinks;

    // Makes the Workspace real folders whose contents are links into the kit:
    // the top files, the vendor's .agents entries and every wanted skill in
    // .agents/skills and .claude/skills. Only links are ever removed; a real
    // item in a link's place moves into the quarantine.
    static std::vector<SetupAction> buildWorkspace(const KitLayout& layout, bool dryRun);
    // The skills offered, first source wins: usable loaded, usable user,
    // house ("vazu" names of Kit/vazu skills), vendor; disabled names never.
    static std::vector<std::pair<std::string, std::filesystem::path>> wantedSkills(const KitLayout& layout);
    // The Workspace's problems as Thai sentences; empty when it is fine.
    static std::vector<std::string> verifyWorkspace(const std::filesystem::path& workspace);
    static bool isSelfContainedWorkspace(const std::filesystem::path& workspace);
    // The guarded link step: refused when the link's folder lies outside
    // `inside`; the target written relative to the link's folder.
    static std::vector<SetupAction> ensureLink(const std::filesystem::path& link, const std::filesystem::path& target,
                                               bool dryRun, bool absolute, const std::string& note,
                                               const std::optional<std::string>& inside,
                                               const std::optional<Quarantine>& quarantine);
    // Marks the Workspace as trusted in the agent's configuration file
    // (projects[<real path>].hasTrustDialogAccepted = true), keeping every
    // other value, the file's mode and a backup; a file it cannot read or
    // understand is never written.
    static std::vector<SetupAction> trustWorkspace(
        const std::filesystem::path& workspace, const std::filesystem::path& claudeJSON, bool dryRun,
        std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
};

// A "mkdir" step: the folder with its parents, unless `dryRun`; a failure
// turns the step into "error" with the system's reason as its detail.
SetupAction folderCreation(const std::filesystem::path& folder, bool dryRun);

// Makes a link whose stored target is exactly `target` (relative targets stay
// relative, so a linked home folder still reads as the same link): a
// symbolic link, or the platform's recorded file link where none can be made.
Result<void> makeKitLink(const std::filesystem::path& link, const std::string& target);

// "/a/./b/../c/" → "/a/c": "." and ".." removed lexically, no trailing "/".
std::filesystem::path standardizedPath(const std::filesystem::path& path);

} // namespace rediv
