#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/environment_map.h"
#include "platform/zip_tool.h"
#include "skills/kit_layout.h"
#include "skills/skill_pack.h"

namespace rediv {

// One skill as the library lists it.
struct SkillInfo {
    enum class Origin { bundled, loaded, vendor, mine };
    enum class Status { installed, overridden, editedLocally, notInstalled, active, invalid, found };

    std::string name;
    Origin origin = Origin::bundled;
    std::filesystem::path folder;
    std::optional<std::string> version;
    std::string description;
    Status status = Status::found;
    bool enabled = true;
    bool overridesBundled = false;
    std::vector<std::string> problems;

    std::string id() const;
    std::string statusLabel() const;
    friend bool operator==(const SkillInfo&, const SkillInfo&) = default;
};

std::string_view rawValue(SkillInfo::Origin origin);
std::string_view rawValue(SkillInfo::Status status);

namespace SkillDisplay {
// "vazu<rest>" is shown as "dizezov.<rest>"; every other name unchanged.
std::string name(std::string_view skillName);
} // namespace SkillDisplay

using NamedFolder = std::pair<std::string, std::filesystem::path>;

// The skills that ship with the app, those loaded from signed packs, the
// connected vendor kit's, and the rules the whole library shares. Every call
// reads the disk afresh.
namespace SkillLibrary {

inline constexpr int maxFiles = 5000;
inline constexpr std::int64_t maxSkillBytes = 52'428'800;
inline const std::set<std::string> ignoredNames{"__pycache__", ".DS_Store", "__MACOSX"};
inline constexpr std::string_view manifestName = "dizezov-skill.json";
inline constexpr std::string_view packOnlyMessage =
    "รับเฉพาะไฟล์ .tirroskill.zip ที่ Dizezov ลงนาม — โหลด skill จากโฟลเดอร์หรือ zip อื่นไม่ได้ (only Dizezov-signed "
    "packs)";

std::vector<SkillInfo> loaded(const KitLayout& layout, const std::optional<std::filesystem::path>& seedDir);
std::vector<SkillInfo> bundled(const KitLayout& layout, const std::optional<std::filesystem::path>& seedDir);
std::vector<SkillInfo> vendor(const KitLayout& layout);
// The vendor-style listing of any folder's skills (status found).
std::vector<SkillInfo> listFolder(const std::filesystem::path& folder, SkillInfo::Origin origin,
                                  bool (*accept)(std::string_view name));

std::vector<std::string> loadedNames(const KitLayout& layout);
// Loaded skills whose name passes and whose pack proof verifies.
std::vector<NamedFolder> usableLoaded(const KitLayout& layout,
                                      const std::vector<SkillPack::PublicKey>& keys = SkillPack::trustedKeys());

std::optional<std::string> nameProblem(std::string_view name);
// The folder itself when it holds SKILL.md, else its skill sub-folders, else
// those one level deeper; links to folders are never followed.
std::vector<std::filesystem::path> skillFolders(const std::filesystem::path& folder);

// The kit home prompts name: REDIV_KIT_HOME (not empty), else the doctor's
// layout, else the app's own kit home.
std::filesystem::path promptKitHome();
std::filesystem::path promptKitHome(const EnvironmentMap& environment, const std::filesystem::path& home);
std::set<std::string> disabledForPrompts();

// The one size formatter of every library message.
std::string sizeLabel(std::int64_t bytes);

// Runs a program with its arguments and no extra environment; its exit
// status (127 when it did not start) and its output, as they came.
ZipTool::RunResult runTool(const std::string& program, const std::vector<std::string>& arguments);

} // namespace SkillLibrary
} // namespace rediv
