#include "runtime/kit_linker.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "platform/file_links.h"
#include "platform/file_replace.h"
#include "platform/file_util.h"
#include "skills/kit_seeder.h"
#include "skills/skill_catalog.h"
#include "skills/skill_prefs.h"
#include "skills/user_skills.h"

namespace rediv {

namespace fs = std::filesystem;
using Kind = SetupAction::Kind;

const std::vector<KitLinker::TopLink> KitLinker::topLinks = {
    {"CLAUDE.md", "CLAUDE.md", false}, {"AGENTS.md", "CLAUDE.md", false}, {".env", ".env", true},
    {"doctor.py", "doctor.py", true},  {"system", "system", true},
};

Result<void> makeKitLink(const fs::path& link, const std::string& target) {
    if (::symlink(target.c_str(), link.c_str()) == 0)
        return {};
    const int errnum = errno;
    if (errnum == EEXIST || errnum == ENOENT || errnum == ENOTDIR || errnum == EACCES || errnum == EROFS)
        return Error::fromErrno("symlink", link.string(), errnum);
    return FileLinks::link(link, target);
}

SetupAction folderCreation(const fs::path& folder, bool dryRun) {
    SetupAction made(Kind::mkdir, folder.string());
    if (dryRun)
        return made;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        made.kind = Kind::error;
        made.detail = Error::fromErrno("mkdir", folder.string(), ec.value()).message;
    } else {
        made.performed = true;
    }
    return made;
}

bool KitLinker::isSymlink(const fs::path& location) { return FileLinks::destination(location).has_value(); }

std::string KitLinker::relativePath(const fs::path& base, const fs::path& target) {
    auto parts = [](const fs::path& path) {
        std::vector<std::string> out;
        for (const fs::path& part : standardizedPath(path))
            if (!part.empty() && part != "/")
                out.push_back(part.string());
        return out;
    };
    const std::vector<std::string> from = parts(base), to = parts(target);
    std::size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common])
        ++common;
    std::string out;
    for (std::size_t i = common; i < from.size(); ++i)
        out += (out.empty() ? "" : "/") + std::string("..");
    for (std::size_t i = common; i < to.size(); ++i)
        out += (out.empty() ? "" : "/") + to[i];
    return out.empty() ? "." : out;
}

std::vector<std::string> KitLinker::entries(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (std::string name = it->path().filename().string(); !name.starts_with("."))
            names.push_back(std::move(name));
    if (ec)
        return {};
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> KitLinker::subfolders(const fs::path& folder) {
    std::vector<std::string> names;
    for (std::string& name : entries(folder))
        if (!name.starts_with("_") && isDirectory(folder / name))
            names.push_back(std::move(name));
    return names;
}

fs::path KitLinker::Quarantine::destination(const fs::path& item) const {
    std::string relative = relativePath(root, item);
    if (relative.starts_with(".."))
        relative = standardizedPath(item).filename().string();
    return folder / relative;
}

namespace {

bool existsOrIsLink(const fs::path& path) { return pathExistsOrIsLink(path) || KitLinker::isSymlink(path); }

std::string joinNote(std::string detail, const std::string& note) {
    if (note.empty())
        return detail;
    if (detail.empty())
        return note;
    return detail + " · " + note;
}

std::optional<SetupAction> outside(const fs::path& item, const std::string& root) {
    const std::string folder = KitLinker::physical(standardizedPath(item).parent_path());
    if (folder == root || folder.starts_with(root + "/"))
        return std::nullopt;
    return SetupAction(Kind::refuse, item.string(), "ปลายทางจริงอยู่นอก Workspace (" + folder + ") — ไม่เขียน");
}

Result<void> removeItem(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec)
        return Error::fromErrno("remove", path.string(), ec.value());
    FileLinks::record(path, std::nullopt);
    return {};
}

void fail(SetupAction& action, const Error& error) {
    action.kind = Kind::error;
    action.detail += " · " + error.message;
}

std::vector<SetupAction> linkTo(const fs::path& link, const std::string& target, bool dryRun, const std::string& note,
                                const std::optional<KitLinker::Quarantine>& quarantine) {
    std::vector<SetupAction> out;
    if (std::optional<std::string> current = FileLinks::destination(link)) {
        if (FileLinks::points(*current, target, link.parent_path()))
            return {SetupAction(Kind::unchanged, link.string(), joinNote("→ " + target, note))};
        SetupAction relink(Kind::relink, link.string(), joinNote(*current + " → " + target, note));
        if (dryRun)
            return {relink};
        Result<void> done = removeItem(link);
        if (done)
            done = makeKitLink(link, target);
        if (done)
            relink.performed = true;
        else
            fail(relink, done.error());
        return {relink};
    }
    if (pathExistsOrIsLink(link)) {
        if (!quarantine)
            return {SetupAction(Kind::refuse, link.string(),
                                joinNote("มีไฟล์/โฟลเดอร์จริงอยู่แล้ว — ไม่ลบ ย้ายออกเองแล้วลองใหม่", note))};
        const fs::path destination = quarantine->destination(link);
        SetupAction backup(Kind::backup, link.string(),
                           joinNote("มีไฟล์/โฟลเดอร์จริงแทนที่ลิงก์ — ย้ายไปเก็บที่ " + destination.string() + " (ไม่ลบ)", note));
        if (!dryRun) {
            std::error_code ec;
            fs::create_directories(destination.parent_path(), ec);
            Result<void> moved = ec ? Result<void>(Error::fromErrno("mkdir", destination.parent_path().string(), ec.value()))
                                    : mvNoReplace(destination, link);
            if (!moved) {
                fail(backup, moved.error());
                return {backup};
            }
            backup.performed = true;
        }
        out.push_back(backup);
    }
    SetupAction made(Kind::link, link.string(), joinNote("→ " + target, note));
    if (!dryRun) {
        if (Result<void> done = makeKitLink(link, target); done)
            made.performed = true;
        else
            fail(made, done.error());
    }
    out.push_back(made);
    return out;
}

std::vector<SetupAction> ensureDirectory(const fs::path& folder, bool dryRun, const std::optional<std::string>& inside,
                                         bool assumeAbsent) {
    if (!assumeAbsent && existsOrIsLink(folder)) {
        if (KitLinker::isSymlink(folder))
            return {SetupAction(Kind::refuse, folder.string(),
                                "เป็นลิงก์ ต้องเป็นโฟลเดอร์จริงของ Workspace — ไม่เขียนผ่านลิงก์")};
        if (isDirectory(folder))
            return {};
        return {SetupAction(Kind::refuse, folder.string(), "มีไฟล์ชื่อนี้อยู่แล้ว แต่ต้องเป็นโฟลเดอร์")};
    }
    if (inside)
        if (auto refusal = outside(folder, *inside))
            return {*refusal};
    return {folderCreation(folder, dryRun)};
}

std::vector<SetupAction> removeLink(const fs::path& item, bool dryRun, const std::string& detail) {
    SetupAction action(Kind::removeStale, item.string(), detail);
    if (!dryRun) {
        if (Result<void> done = removeItem(item); done)
            action.performed = true;
        else
            fail(action, done.error());
    }
    return {action};
}

bool under(const std::string& path, const fs::path& root) {
    return path.starts_with(standardizedPath(root).string() + "/");
}

std::vector<SetupAction> removeIfOursAndUnwanted(const fs::path& item, const KitLayout& layout, bool dryRun) {
    std::optional<std::string> destination = FileLinks::destination(item);
    if (!destination)
        return {};
    const bool leads = pathExists(item);
    fs::path target = *destination;
    if (target.is_relative())
        target = item.parent_path() / target;
    const std::string resolved = standardizedPath(target).string();
    const bool ours = under(resolved, layout.kitHome) || under(resolved, layout.workspace);
    if (!ours && leads)
        return {};
    return removeLink(item, dryRun, leads ? "ไม่มีสกิล/ไฟล์นี้ในคิทที่เชื่อมอยู่แล้ว" : "ลิงก์ค้างที่ไม่มีปลายทางแล้ว");
}

void append(std::vector<SetupAction>& to, std::vector<SetupAction> more) {
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

} // namespace

std::vector<SetupAction> KitLinker::ensureLink(const fs::path& link, const fs::path& target, bool dryRun, bool absolute,
                                               const std::string& note, const std::optional<std::string>& inside,
                                               const std::optional<Quarantine>& quarantine) {
    if (inside)
        if (auto refusal = outside(link, *inside))
            return {*refusal};
    const std::string text = absolute ? standardizedPath(target).string() : relativePath(link.parent_path(), target);
    return linkTo(link, text, dryRun, note, quarantine);
}

std::vector<std::pair<std::string, fs::path>> KitLinker::wantedSkills(const KitLayout& layout) {
    std::set<std::string> taken = SkillLibrary::disabledNames(layout);
    std::vector<std::pair<std::string, fs::path>> wanted;
    std::vector<NamedFolder> first = SkillLibrary::usableLoaded(layout);
    for (NamedFolder& mine : UserSkills::usable(layout))
        first.push_back(std::move(mine));
    for (NamedFolder& pair : first)
        if (taken.insert(pair.first).second)
            wanted.push_back(std::move(pair));
    auto scan = [&](const fs::path& folder, bool houseOnly) {
        for (const std::string& name : subfolders(folder)) {
            if (houseOnly && !name.starts_with("vazu"))
                continue;
            if (taken.contains(name) || !isRegularFile(folder / name / "SKILL.md"))
                continue;
            taken.insert(name);
            wanted.emplace_back(name, folder / name);
        }
    };
    scan(layout.ourSkills(), true);
    scan(layout.vendorKit() / ".agents/skills", false);
    return wanted;
}

std::vector<SetupAction> KitLinker::buildWorkspace(const KitLayout& layout, bool dryRun) {
    const fs::path ws = standardizedPath(layout.workspace);
    const fs::path vendor = standardizedPath(layout.vendorKit());
    const std::string inside = physical(ws);
    if (pathExists(vendor)) {
        const std::string vendorPhysical = physical(vendor);
        if (inside == vendorPhysical || inside.starts_with(vendorPhysical + "/") ||
            vendorPhysical.starts_with(inside + "/"))
            return {SetupAction(Kind::refuse, ws.string(),
                                "Workspace กับโฟลเดอร์ do40 ซ้อนกันอยู่ (" + vendorPhysical + ") — ไม่สร้างอะไร")};
    }
    const Quarantine quarantine{ws.parent_path() / ("kit-quarantine-" + KitSeeder::timestamp(std::chrono::system_clock::now())),
                                ws};
    std::vector<SetupAction> actions = ensureDirectory(ws, dryRun, std::nullopt, false);

    for (const TopLink& row : topLinks) {
        const fs::path link = ws / std::string(row.name);
        const fs::path target = vendor / std::string(row.vendorPath);
        if (row.name == ".env" && pathExistsOrIsLink(link) && !isSymlink(link)) {
            if (pathExists(target))
                actions.emplace_back(Kind::refuse, link.string(),
                                     "Workspace มี .env ของตัวเอง (คีย์ที่บันทึกตอน do40 ยังไม่มี .env) และ do40 ก็มี .env แล้ว — "
                                     "ไม่แทนที่ รวมคีย์เองแล้วลบไฟล์นี้ถ้าต้องการใช้ของ do40");
            else
                actions.emplace_back(Kind::unchanged, link.string(), "ใช้ .env ใน Workspace (do40 ไม่มี .env)");
            continue;
        }
        if (!row.optional || pathExists(target))
            append(actions, ensureLink(link, target, dryRun, false, "", inside, quarantine));
        else if (isSymlink(link))
            append(actions, removeLink(link, dryRun, "do40 ไม่มี " + std::string(row.vendorPath) + " แล้ว — ลบลิงก์ค้าง"));
    }

    const fs::path agents = ws / ".agents";
    const fs::path agentSkills = agents / "skills";
    bool replacedOldLink = false;
    if (isSymlink(agents)) {
        SetupAction relink(Kind::relink, agents.string(),
                           "ลิงก์เดิม → " + FileLinks::destination(agents).value_or("?") +
                               " เปลี่ยนเป็นโฟลเดอร์จริงของ Workspace");
        if (!dryRun) {
            if (Result<void> removed = removeItem(agents); removed) {
                relink.performed = true;
            } else {
                fail(relink, removed.error());
                actions.push_back(relink);
                return actions;
            }
        }
        actions.push_back(relink);
        replacedOldLink = true;
    }
    append(actions, ensureDirectory(agents, dryRun, inside, replacedOldLink));
    append(actions, ensureDirectory(agentSkills, dryRun, inside, replacedOldLink));
    const bool plannedEmpty = replacedOldLink && dryRun;

    std::set<std::string> vendorEntries;
    for (const std::string& entry : entries(vendor / ".agents")) {
        if (entry == "skills")
            continue;
        vendorEntries.insert(entry);
        append(actions, ensureLink(agents / entry, vendor / ".agents" / entry, dryRun, false, "", inside, quarantine));
    }
    for (const std::string& entry : plannedEmpty ? std::vector<std::string>{} : entries(agents))
        if (entry != "skills" && !vendorEntries.contains(entry))
            append(actions, removeIfOursAndUnwanted(agents / entry, layout, dryRun));

    const auto wanted = wantedSkills(layout);
    std::set<std::string> wantedNames;
    for (const auto& [name, folder] : wanted) {
        wantedNames.insert(name);
        append(actions, ensureLink(agentSkills / name, folder, dryRun, false, "", inside, quarantine));
    }
    for (const std::string& entry : plannedEmpty ? std::vector<std::string>{} : entries(agentSkills))
        if (!wantedNames.contains(entry))
            append(actions, removeIfOursAndUnwanted(agentSkills / entry, layout, dryRun));

    const fs::path claude = ws / ".claude";
    const fs::path claudeSkills = claude / "skills";
    append(actions, ensureDirectory(claude, dryRun, inside, false));
    append(actions, ensureDirectory(claudeSkills, dryRun, inside, false));
    for (const auto& [name, folder] : wanted)
        append(actions, ensureLink(claudeSkills / name, agentSkills / name, dryRun, false, "", inside, quarantine));
    for (const std::string& entry : entries(claudeSkills))
        if (!wantedNames.contains(entry))
            append(actions, removeIfOursAndUnwanted(claudeSkills / entry, layout, dryRun));
    return actions;
}

std::vector<std::string> KitLinker::verifyWorkspace(const fs::path& workspace) {
    std::vector<std::string> problems;
    for (const TopLink& row : topLinks) {
        const fs::path item = workspace / std::string(row.name);
        if (pathExists(item))
            continue;
        const bool link = isSymlink(item) || fs::is_symlink(fs::symlink_status(item));
        if (row.optional && !link)
            continue;
        problems.push_back(link ? std::string(row.name) + " ชี้ไปที่ที่ไม่มีอยู่" : "ไม่มี " + std::string(row.name));
    }
    if (!pathExists(workspace / ".agents/skills"))
        problems.push_back(isSymlink(workspace / ".agents") ? ".agents ชี้ไปที่ที่ไม่มีอยู่" : "ไม่มี .agents/skills");
    const std::vector<std::string> skills = entries(workspace / ".claude/skills");
    if (skills.empty())
        problems.push_back("ไม่มีสกิลใน .claude/skills");
    for (const std::string& name : skills)
        if (!pathExists(workspace / ".claude/skills" / name / "SKILL.md"))
            problems.push_back(".claude/skills/" + name + " เสีย");
    return problems;
}

bool KitLinker::isSelfContainedWorkspace(const fs::path& workspace) {
    const fs::path agents = workspace / ".agents";
    return !isSymlink(agents) && isDirectory(agents) && isSymlink(workspace / "CLAUDE.md");
}

} // namespace rediv
