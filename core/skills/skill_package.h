#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/result.h"
#include "base/uuid.h"
#include "skills/kit_layout.h"
#include "skills/setup_action.h"
#include "skills/skill_catalog.h"
#include "skills/skill_pack.h"

namespace rediv {

// The file list "dizezov-skill.json" that export writes into every exported
// skill folder.
struct SkillExportManifest {
    struct File {
        std::string sha256;
        std::int64_t size = 0;
        friend bool operator==(const File&, const File&) = default;
    };
    std::string kind = "dizezov-skill";
    std::int64_t schema = 1;
    std::string name;
    std::optional<std::string> version;
    std::chrono::sys_seconds exportedAt{};
    std::string appVersion;
    std::map<std::string, File> files;

    static Result<SkillExportManifest> decode(std::string_view text);
    std::string encode() const; // pretty, keys sorted
    friend bool operator==(const SkillExportManifest&, const SkillExportManifest&) = default;
};

// One checked skill folder; installable when it has no errors.
struct SkillCandidate {
    UUID id = UUID::random();
    std::filesystem::path folder;
    std::string name;
    std::optional<std::string> version;
    std::string description;
    int fileCount = 0;
    std::int64_t bytes = 0;
    std::vector<std::string> errors;
    std::optional<bool> manifestVerified;
    std::optional<SkillPack::Proof> pack;
    std::optional<SkillInfo> replacesLoaded;
    bool overridesBundled = false;

    bool isValid() const { return errors.empty(); }
};

// A skill file unpacked into a work folder that the caller removes with
// `cleanup` once it has installed what it wanted.
struct SkillInspection {
    std::filesystem::path source;
    std::vector<SkillCandidate> candidates;
    std::optional<std::filesystem::path> workDir;

    std::vector<SkillCandidate> valid() const;
    void cleanup() const;
};

namespace SkillLibrary {

inline constexpr std::int64_t maxSkillFileBytes = 104'857'600;
inline constexpr std::uint64_t maxSkillUnpackedBytes = 209'715'200;

struct Walk {
    std::vector<std::string> files; // regular files and links, relative, "/"-joined
    std::int64_t bytes = 0;
    std::vector<std::string> errors;
};

// Counts files and bytes below `root`, refusing links that leave it,
// special files, more than maxFiles entries and more than maxSkillBytes.
Walk walk(const std::filesystem::path& root, bool skipTopVersions = false, const std::set<std::string>& extraSkip = {});
// Copies the tree with the walk's skip rules; links stay links with their text.
Result<void> copyTree(const std::filesystem::path& source, const std::filesystem::path& destination,
                      bool skipTopVersions = false, const std::set<std::string>& extraSkip = {});

SkillCandidate check(const std::filesystem::path& folder, const KitLayout& layout,
                     const std::optional<std::filesystem::path>& seedDir);
Result<SkillInspection> inspect(const std::filesystem::path& file, const KitLayout& layout,
                                const std::optional<std::filesystem::path>& seedDir,
                                const std::filesystem::path& tempRoot = std::filesystem::temp_directory_path(),
                                const std::vector<SkillPack::PublicKey>& keys = SkillPack::trustedKeys());

struct InstallResult {
    std::string name;
    std::filesystem::path destination;
    std::optional<std::filesystem::path> backup;
    std::vector<SetupAction> actions;
};
Result<InstallResult> install(const SkillCandidate& candidate, const KitLayout& layout,
                              std::chrono::system_clock::time_point now = std::chrono::system_clock::now(),
                              const std::vector<SkillPack::PublicKey>& keys = SkillPack::trustedKeys());
struct RemoveResult {
    std::filesystem::path backup;
    std::vector<SetupAction> actions;
};
Result<RemoveResult> remove(const std::string& name, const KitLayout& layout,
                            std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Writes the skills into one ".tirroskill.zip" with a file list in each.
// `appVersion` is the app's version text written into each file list.
Result<void> exportSkills(const std::vector<SkillInfo>& skills, const std::filesystem::path& destination,
                          const std::string& appVersion,
                          std::chrono::system_clock::time_point now = std::chrono::system_clock::now(),
                          const std::filesystem::path& tempRoot = std::filesystem::temp_directory_path());
std::string exportFileName(const SkillInfo& skill);

// Packs `folder` into a new archive at `destination` (one top folder named
// like the source), replacing a file there but never a folder.
Result<void> zip(const std::filesystem::path& folder, const std::filesystem::path& destination);

// The folder with every missing parent; the system's reason when it cannot be made.
Result<void> makeFolders(const std::filesystem::path& folder);
// The texts joined with `separator` (" · " for problem lists).
std::string joined(const std::vector<std::string>& texts, std::string_view separator);

// The first free "<folder>/<base>", then "<base>-2", "<base>-3", …
std::filesystem::path uniqueBackup(const std::filesystem::path& folder, const std::string& base);

// A fresh private work folder "<tempRoot>/<prefix><8 characters>" (0700,
// never an existing one).
Result<std::filesystem::path> makeWorkFolder(const std::filesystem::path& tempRoot, const std::string& prefix);
// Removes a work folder without following links inside it.
void removeWorkFolder(const std::filesystem::path& folder);
// Removes its work folder on every way out of the scope that made it.
struct WorkFolderGuard {
    std::filesystem::path folder;
    ~WorkFolderGuard() { removeWorkFolder(folder); }
};

} // namespace SkillLibrary
} // namespace rediv
