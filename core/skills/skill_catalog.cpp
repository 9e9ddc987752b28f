#include "skills/skill_catalog.h"

#include <algorithm>

#include "base/rediv_format.h"
#include "base/text_case.h"
#include "platform/file_util.h"
#include "platform/home_directory.h"
#include "runtime/kit_linker.h"
#include "skills/kit_seed_source.h"
#include "skills/skill_frontmatter.h"
#include "skills/skill_prefs.h"
#include "skills/vendor_kit.h"

namespace rediv {

namespace fs = std::filesystem;

std::string_view rawValue(SkillInfo::Origin origin) {
    switch (origin) {
    case SkillInfo::Origin::bundled: return "bundled";
    case SkillInfo::Origin::loaded: return "loaded";
    case SkillInfo::Origin::vendor: return "vendor";
    case SkillInfo::Origin::mine: return "mine";
    }
    return "bundled";
}

std::string_view rawValue(SkillInfo::Status status) {
    switch (status) {
    case SkillInfo::Status::installed: return "installed";
    case SkillInfo::Status::overridden: return "overridden";
    case SkillInfo::Status::editedLocally: return "editedLocally";
    case SkillInfo::Status::notInstalled: return "notInstalled";
    case SkillInfo::Status::active: return "active";
    case SkillInfo::Status::invalid: return "invalid";
    case SkillInfo::Status::found: return "found";
    }
    return "found";
}

std::string SkillInfo::id() const { return std::string(rawValue(origin)) + "/" + name; }

std::string SkillInfo::statusLabel() const {
    switch (status) {
    case Status::installed: return "ติดตั้งแล้ว";
    case Status::overridden: return "ถูกแทนด้วยตัวที่โหลดเอง";
    case Status::editedLocally: return "แก้ในเครื่อง";
    case Status::notInstalled: return "ยังไม่ได้ลง";
    case Status::active: return overridesBundled ? "ใช้แทนตัวที่มากับแอป" : "ใช้งานอยู่";
    case Status::invalid: return "ใช้ไม่ได้";
    case Status::found: return "ของ do40";
    }
    return "";
}

std::string SkillDisplay::name(std::string_view skillName) {
    if (skillName.size() > 4 && skillName.starts_with("vazu"))
        return "dizezov." + std::string(skillName.substr(4));
    return std::string(skillName);
}

namespace {

std::string descriptionOf(const std::optional<SkillFrontmatter::Map>& map) {
    if (!map)
        return {};
    auto it = map->find("description");
    return it == map->end() ? std::string() : it->second;
}

bool holdsSkill(const fs::path& folder) { return pathExists(folder / "SKILL.md"); }

// Whether the installed copy of a house skill differs from the seed's files.
bool edited(const std::string& name, const fs::path& installed, const SeedManifest& manifest) {
    const std::string prefix = "vazu skills/" + name + "/";
    for (const auto& [key, entry] : manifest.files) {
        if (!key.starts_with(prefix))
            continue;
        auto digest = KitSeeder::sha256(installed / key.substr(prefix.size()));
        if (!digest || *digest != asciiLowercased(entry.sha256))
            return true;
    }
    return false;
}

} // namespace

std::vector<SkillInfo> SkillLibrary::loaded(const KitLayout& layout, const std::optional<fs::path>& seedDir) {
    const std::vector<std::string> house = KitSeedSource::skillNames(seedDir);
    const std::set<std::string> disabled = disabledNames(layout);
    const std::vector<SkillPack::PublicKey> keys = SkillPack::trustedKeys();
    std::vector<SkillInfo> out;
    for (const std::string& name : KitLinker::subfolders(layout.loadedSkills())) {
        SkillInfo info;
        info.name = name;
        info.origin = SkillInfo::Origin::loaded;
        info.folder = layout.loadedSkills() / name;
        const std::optional<SkillFrontmatter::Map> map = frontmatter(info.folder);
        if (!map)
            info.problems.push_back("ไม่มี SKILL.md หรือไม่มีส่วนหัว (---) ใน SKILL.md");
        else if (descriptionOf(map).empty())
            info.problems.push_back("SKILL.md ไม่มี description");
        if (auto problem = nameProblem(name))
            info.problems.push_back(*problem);
        if (map) {
            if (auto it = map->find("name"); it != map->end() && !it->second.empty() && it->second != name)
                info.problems.push_back("ชื่อใน SKILL.md (" + it->second + ") ไม่ตรงกับชื่อโฟลเดอร์");
            if (auto problem = SkillPack::verifyInstalled(info.folder, keys))
                info.problems.push_back(*problem);
        }
        info.version = readVersion(info.folder);
        info.description = descriptionOf(map);
        info.status = info.problems.empty() ? SkillInfo::Status::active : SkillInfo::Status::invalid;
        info.enabled = !disabled.contains(name);
        info.overridesBundled = std::find(house.begin(), house.end(), name) != house.end();
        out.push_back(std::move(info));
    }
    return out;
}

std::vector<SkillInfo> SkillLibrary::bundled(const KitLayout& layout, const std::optional<fs::path>& seedDir) {
    const std::vector<std::string> names = KitSeedSource::skillNames(seedDir);
    const std::optional<SeedManifest> manifest = KitSeedSource::manifest(seedDir);
    std::set<std::string> overriding;
    for (const NamedFolder& usable : usableLoaded(layout))
        overriding.insert(usable.first);
    const std::set<std::string> disabled = disabledNames(layout);
    std::vector<SkillInfo> out;
    for (const std::string& name : names) {
        const fs::path installed = layout.ourSkills() / name;
        const fs::path seeded = seedDir ? *seedDir / "vazu skills" / name : installed;
        SkillInfo info;
        info.name = name;
        info.origin = SkillInfo::Origin::bundled;
        info.folder = holdsSkill(installed) ? installed : seeded;
        info.version = readVersion(info.folder);
        info.description = descriptionOf(frontmatter(info.folder));
        if (overriding.contains(name))
            info.status = SkillInfo::Status::overridden;
        else if (holdsSkill(installed))
            info.status = manifest && edited(name, installed, *manifest) ? SkillInfo::Status::editedLocally
                                                                         : SkillInfo::Status::installed;
        else
            info.status = SkillInfo::Status::notInstalled;
        info.enabled = !disabled.contains(name);
        out.push_back(std::move(info));
    }
    return out;
}

std::vector<SkillInfo> SkillLibrary::listFolder(const fs::path& folder, SkillInfo::Origin origin,
                                                bool (*accept)(std::string_view name)) {
    std::vector<SkillInfo> out;
    for (const std::string& name : KitLinker::subfolders(folder)) {
        if (!accept(name) || !holdsSkill(folder / name))
            continue;
        SkillInfo info;
        info.name = name;
        info.origin = origin;
        info.folder = folder / name;
        info.version = readVersion(info.folder);
        info.description = descriptionOf(frontmatter(info.folder));
        info.status = SkillInfo::Status::found;
        out.push_back(std::move(info));
    }
    return out;
}

std::vector<SkillInfo> SkillLibrary::vendor(const KitLayout& layout) {
    std::optional<fs::path> connected = SkillConnector::connectedVendor(layout);
    if (!connected)
        return {};
    return listFolder(*connected / ".agents/skills", SkillInfo::Origin::vendor,
                      [](std::string_view name) { return !name.starts_with("vazu"); });
}

std::vector<std::string> SkillLibrary::loadedNames(const KitLayout& layout) {
    std::vector<std::string> names;
    for (const std::string& name : KitLinker::subfolders(layout.loadedSkills()))
        if (holdsSkill(layout.loadedSkills() / name))
            names.push_back(name);
    return names;
}

std::vector<NamedFolder> SkillLibrary::usableLoaded(const KitLayout& layout,
                                                    const std::vector<SkillPack::PublicKey>& keys) {
    std::vector<NamedFolder> out;
    for (const std::string& name : loadedNames(layout)) {
        const fs::path folder = layout.loadedSkills() / name;
        if (!nameProblem(name) && !SkillPack::verifyInstalled(folder, keys))
            out.emplace_back(name, folder);
    }
    return out;
}

std::optional<std::string> SkillLibrary::nameProblem(std::string_view name) {
    auto alnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
    bool fits = !name.empty() && name.size() <= 80 && alnum(name[0]) && name.find("..") == std::string_view::npos;
    for (char c : name)
        fits = fits && (alnum(c) || c == '.' || c == '_' || c == '-');
    if (!fits)
        return "ชื่อ skill \"" + std::string(name) +
               "\" ใช้เป็นชื่อโฟลเดอร์ไม่ได้ (ใช้ได้แค่ a-z 0-9 . _ - และขึ้นต้นด้วยตัวอักษร/ตัวเลข)";
    if (asciiLowercased(name).starts_with("do40-"))
        return std::string("ชื่อ do40-* เป็นของ vendor — โหลดทับไม่ได้ (เปลี่ยนชื่อ skill เป็นของตัวเอง เช่น vazu…)");
    return std::nullopt;
}

namespace {

bool isSkillFolder(const fs::path& folder) {
    return pathExists(folder / "SKILL.md") || KitLinker::isSymlink(folder / "SKILL.md");
}

// Real sub-folders (never links), sorted, without hidden and ignored names.
std::vector<fs::path> realChildren(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<fs::path> out;
    for (const std::string& name : names) {
        if (name.starts_with(".") || SkillLibrary::ignoredNames.contains(name))
            continue;
        const fs::path child = folder / name;
        std::error_code kindError;
        if (fs::is_directory(fs::symlink_status(child, kindError)) && !KitLinker::isSymlink(child))
            out.push_back(child);
    }
    return out;
}

} // namespace

std::vector<fs::path> SkillLibrary::skillFolders(const fs::path& folder) {
    if (isSkillFolder(folder))
        return {folder};
    std::vector<fs::path> found;
    const std::vector<fs::path> children = realChildren(folder);
    for (const fs::path& child : children)
        if (isSkillFolder(child))
            found.push_back(child);
    if (!found.empty())
        return found;
    for (const fs::path& child : children)
        for (const fs::path& grandchild : realChildren(child))
            if (isSkillFolder(grandchild))
                found.push_back(grandchild);
    return found;
}

fs::path SkillLibrary::promptKitHome() { return promptKitHome(processEnvironment(), homeDirectory()); }

fs::path SkillLibrary::promptKitHome(const EnvironmentMap& environment, const fs::path& home) {
    if (auto kitHome = nonEmptyValue(environment, "REDIV_KIT_HOME"))
        return fs::path(*kitHome) / "";
    if (auto layout = KitDoctor::overrideKitLayout())
        return layout->kitHome;
    return KitLayout::appSupport(home).kitHome;
}

std::set<std::string> SkillLibrary::disabledForPrompts() {
    return disabledNames(KitLayout{promptKitHome(), {}});
}

std::string SkillLibrary::sizeLabel(std::int64_t bytes) { return RedivFormat::fileSize(bytes); }

ZipTool::RunResult SkillLibrary::runTool(const std::string& program, const std::vector<std::string>& arguments) {
    ZipTool::Command command;
    command.executable = program;
    command.arguments = arguments;
    return ZipTool::run(command);
}

} // namespace rediv
