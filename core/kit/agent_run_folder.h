#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "kit/kit_pack.h"

namespace rediv {

// The private working folder of one agent run, in the caches' "runs" folder:
// only the skills its prompt needs, the kit rules as CLAUDE.md and AGENTS.md,
// and links back to a few places of the shared workspace. Beside it an owner
// file "<id>.pid" names the process that made it.
struct AgentRunFolder {
    std::filesystem::path url;
    std::vector<std::string> skills;

    static constexpr std::string_view ownerSuffix = ".pid";
    static constexpr std::chrono::seconds staleAfter{7200};
    static constexpr std::chrono::seconds temporaryStaleAfter{600};
    static std::filesystem::path base();

    struct Request {
        std::filesystem::path workspace;
        std::string text;
        std::vector<std::string> extra;
        // The kit pack; none builds the folder from the workspace alone, which
        // is refused while a kit pack exists (the vault could not be held).
        std::shared_ptr<const KitPack::Reader> reader;
        std::filesystem::path kitHome; // empty: the current kit home
    };
    static Result<AgentRunFolder> make(const Request& request);
    // With the held vault's reader.
    static Result<AgentRunFolder> make(const std::filesystem::path& workspace, std::string_view text);

    // The text with the workspace's kit paths ("/.agents/", "/.claude/",
    // "/CLAUDE.md", "/AGENTS.md") pointed into this folder.
    std::string rewrite(std::string_view text, const std::filesystem::path& workspace) const;
    // Removes the folder (links as links) and its owner file; never fails.
    void remove() const;
    // Removes old temporary folders, folders whose owner is gone or that are
    // older than `staleAfter`, and owner files without a folder.
    static void sweep(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

    static constexpr std::string_view vaultUnavailableReason =
        "เปิด Skill ของแอปไม่ได้ — ปิดแล้วเปิด Dizezov ใหม่ ถ้ายังไม่หาย ลากแอป Dizezov ตัวใหม่ไปทับใน Applications";
};

} // namespace rediv
