#include "skills/skill_connector.h"

#include <algorithm>
#include <set>

#include "platform/file_links.h"
#include "platform/file_replace.h"
#include "platform/file_util.h"
#include "runtime/kit_linker.h"
#include "skills/kit_seed_source.h"
#include "skills/kit_seeder.h"
#include "skills/skill_catalog.h"
#include "skills/skill_prefs.h"

namespace rediv::SkillConnector {

namespace fs = std::filesystem;
using Kind = SetupAction::Kind;

namespace {

void append(std::vector<SetupAction>& to, const std::vector<SetupAction>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

bool stops(const std::vector<SetupAction>& actions) {
    return std::any_of(actions.begin(), actions.end(),
                       [](const SetupAction& action) { return action.kind == Kind::refuse || action.kind == Kind::error; });
}

bool anyPerformed(const std::vector<SetupAction>& actions) {
    return std::any_of(actions.begin(), actions.end(), [](const SetupAction& action) { return action.performed; });
}

bool holdsSkill(const fs::path& folder) { return pathExists(folder / "SKILL.md"); }

} // namespace

std::vector<std::string> Status::missing() const {
    std::vector<std::string> out;
    for (const std::string& name : bundled)
        if (std::find(available.begin(), available.end(), name) == available.end() &&
            std::find(disabled.begin(), disabled.end(), name) == disabled.end())
            out.push_back(name);
    return out;
}

bool Run::ok() const { return vendor.has_value() && !stops(actions) && problems.empty(); }

std::vector<SetupAction> Run::attention() const {
    std::vector<SetupAction> out;
    std::copy_if(actions.begin(), actions.end(), std::back_inserter(out),
                 [](const SetupAction& action) { return action.needsAttention(); });
    return out;
}

std::vector<SetupAction> Run::changed() const {
    std::vector<SetupAction> out;
    std::copy_if(actions.begin(), actions.end(), std::back_inserter(out),
                 [](const SetupAction& action) { return action.performed; });
    return out;
}

Status status(const fs::path& kitRoot, const KitLayout& layout, const std::optional<fs::path>& seedDir) {
    Status out;
    out.bundled = KitSeedSource::skillNames(seedDir);
    const fs::path rootSkills = kitRoot / ".agents/skills";
    std::vector<std::string> own;
    for (const std::string& name : KitLinker::subfolders(rootSkills))
        if (name.starts_with("vazu") && holdsSkill(rootSkills / name))
            own.push_back(name);
    const std::vector<std::string>& house = out.bundled.empty() ? own : out.bundled;
    for (const std::string& name : house)
        if (pathExists(layout.ourSkills() / name / "SKILL.md"))
            out.seeded.push_back(name);
    std::set<std::string> reachable(house.begin(), house.end());
    reachable.insert(own.begin(), own.end());
    for (const std::string& name : reachable)
        if (holdsSkill(rootSkills / name))
            out.available.push_back(name);
    const std::set<std::string> disabled = SkillLibrary::disabledNames(layout);
    out.disabled.assign(disabled.begin(), disabled.end());
    for (const NamedFolder& usable : SkillLibrary::usableLoaded(layout))
        out.loaded.push_back(usable.first);
    out.vendor = KitLinker::vendorRoot(kitRoot);
    out.usesWorkspace = KitLinker::isSelfContainedWorkspace(kitRoot);
    out.problems = KitLinker::verifyWorkspace(kitRoot);
    out.connectedVendor = connectedVendor(layout);
    out.usingBundled = isUsingBundled(layout);
    return out;
}

std::vector<SetupAction> pointToBundled(const KitLayout& layout, bool dryRun, std::chrono::system_clock::time_point now) {
    std::vector<SetupAction> actions;
    const fs::path kit = layout.kitHome;
    const fs::path vendor = standardizedPath(layout.vendorKit());
    const std::string target(KitSeeder::bundledKitName);
    if (!pathExists(kit)) {
        SetupAction made = folderCreation(kit, dryRun);
        if (made.kind == Kind::error)
            return {made};
        actions.push_back(made);
    }
    if (std::optional<std::string> current = FileLinks::destination(vendor)) {
        if (FileLinks::points(*current, target, kit)) {
            actions.emplace_back(Kind::unchanged, vendor.string(), "→ do40-bundled");
            return actions;
        }
        SetupAction relink(Kind::relink, vendor.string(),
                           *current + " → do40-bundled (ใช้ do40 ที่มากับแอป — ไม่แตะโฟลเดอร์เดิม)");
        if (!dryRun) {
            std::error_code ec;
            fs::remove(vendor, ec);
            Result<void> done = ec ? Result<void>(Error::fromErrno("remove", vendor.string(), ec.value()))
                                   : makeKitLink(vendor, target);
            if (done) {
                FileLinks::record(vendor, std::nullopt);
                relink.performed = true;
            } else {
                relink.kind = Kind::error;
                relink.detail += " · " + done.error().message;
            }
        }
        actions.push_back(relink);
        return actions;
    }
    if (pathExistsOrIsLink(vendor)) {
        const std::string asideName = "do40-previous-" + KitSeeder::timestamp(now);
        SetupAction backup(Kind::backup, vendor.string(),
                           "Kit/do40 เป็นโฟลเดอร์จริง — ย้ายไปไว้ที่ " + asideName + " (ไม่ลบ)");
        if (!dryRun) {
            if (Result<void> moved = mvNoReplace(kit / asideName, vendor); !moved) {
                actions.emplace_back(Kind::refuse, vendor.string(),
                                     "Kit/do40 เป็นโฟลเดอร์จริงและย้ายออกไม่ได้ (" + moved.error().message + ") — ไม่ลบ");
                return actions;
            }
            backup.performed = true;
        }
        actions.push_back(backup);
    }
    SetupAction link(Kind::link, vendor.string(), "→ do40-bundled");
    if (!dryRun) {
        if (Result<void> done = makeKitLink(vendor, target); done) {
            link.performed = true;
        } else {
            link.kind = Kind::error;
            link.detail += " · " + done.error().message;
        }
    }
    actions.push_back(link);
    return actions;
}

std::vector<SetupAction> ensureBundledCompatLinks(const KitLayout& layout, bool dryRun) {
    const fs::path bundled = layout.bundledKit();
    if (!pathExists(bundled / ".agents/skills"))
        return {};
    std::vector<SetupAction> actions;
    const fs::path system = bundled / "system";
    if (!pathExists(system)) {
        SetupAction made = folderCreation(system, dryRun);
        if (made.kind == Kind::error)
            return {made};
        actions.push_back(made);
    }
    if (KitLinker::isSymlink(system))
        return actions;
    append(actions, KitLinker::ensureLink(system / "skills", bundled / ".agents/skills", dryRun, false, "",
                                          KitLinker::physical(bundled), std::nullopt));
    return actions;
}

std::vector<SetupAction> ensureKitAgentsLink(const KitLayout& layout, bool dryRun) {
    return KitLinker::ensureLink(layout.kitHome / ".agents", layout.vendorKit() / ".agents", dryRun, false,
                                 "ให้สคริปต์ของ vazu skills หา do40 เจอ", KitLinker::physical(layout.kitHome),
                                 std::nullopt);
}

Run repair(const KitLayout& layout, const std::optional<fs::path>& seedDir, const std::optional<fs::path>& claudeJSON,
           bool dryRun, std::chrono::system_clock::time_point now) {
    Run run(layout.workspace);
    if (!seedDir) {
        run.actions.emplace_back(Kind::refuse, layout.bundledKit().string(),
                                 "แอปนี้ไม่มีชุด skill ที่แถมมา (ไม่มี KitSeed) — ติดตั้ง Dizezov ใหม่");
        return run;
    }
    Result<KitSeeder::Report> seeded = KitSeeder::sync(*seedDir, layout.kitHome, dryRun, true, now);
    if (!seeded) {
        run.actions.emplace_back(Kind::error, seedDir->string(), seeded.error().message);
        return run;
    }
    append(run.actions, seeded->actions);
    if (dryRun) {
        if (pathExists(layout.bundledKit()))
            append(run.actions, ensureBundledCompatLinks(layout, true));
    } else {
        append(run.actions, ensureBundledCompatLinks(layout, false));
        if (!bundledKitReady(layout)) {
            run.actions.emplace_back(Kind::refuse, layout.bundledKit().string(),
                                     "do40 ที่แถมมาไม่ครบ (ไม่มี CLAUDE.md หรือ do40-analyze) — ติดตั้ง Dizezov ใหม่");
            return run;
        }
    }
    const std::optional<fs::path> candidate = adoptableEnv(layout);
    const std::vector<SetupAction> pointed = pointToBundled(layout, dryRun, now);
    const std::optional<fs::path> aside = dryRun ? std::nullopt : movedAsideEnv(pointed, layout, now);
    append(run.actions, pointed);
    if (stops(pointed))
        return run;
    run.vendor = fs::path(KitLinker::physical(layout.bundledKit())) / "";
    append(run.actions, ensureKitAgentsLink(layout, dryRun));
    append(run.actions, KitLinker::buildWorkspace(layout, dryRun));
    if (claudeJSON)
        append(run.actions, KitLinker::trustWorkspace(layout.workspace, *claudeJSON, dryRun, now));
    if (dryRun)
        return run;
    append(run.actions, settleEnv(layout, candidate ? candidate : aside));
    run.problems = KitLinker::verifyWorkspace(layout.workspace);
    return run;
}

std::vector<SetupAction> launchSync(const KitLayout& layout, const std::optional<fs::path>& seedDir,
                                    const std::optional<fs::path>& claudeJSON, const std::optional<fs::path>& legacyEnv,
                                    std::chrono::system_clock::time_point now) {
    std::vector<SetupAction> actions;
    if (seedDir) {
        Result<KitSeeder::Report> seeded = KitSeeder::sync(*seedDir, layout.kitHome, false, false, now);
        if (seeded)
            append(actions, seeded->actions);
        else
            actions = {SetupAction(Kind::error, seedDir->string(), seeded.error().message)};
    }
    if (pathExists(layout.bundledKit()))
        append(actions, ensureBundledCompatLinks(layout, false));
    if (!bundledKitReady(layout))
        return actions;
    const std::optional<fs::path> candidate = adoptableEnv(layout);
    const bool workspaceExisted = pathExists(layout.workspace);
    const std::vector<SetupAction> pointed = pointToBundled(layout, false, now);
    append(actions, pointed);
    std::optional<fs::path> source = candidate;
    if (!source)
        source = movedAsideEnv(pointed, layout, now);
    if (!source && legacyEnv && pathExistsOrIsLink(*legacyEnv))
        source = legacyEnv;
    if (stops(pointed))
        return actions;
    append(actions, ensureKitAgentsLink(layout, false));
    append(actions, KitLinker::buildWorkspace(layout, false));
    if (claudeJSON && (anyPerformed(pointed) || !workspaceExisted))
        append(actions, KitLinker::trustWorkspace(layout.workspace, *claudeJSON, false, now));
    append(actions, settleEnv(layout, source));
    return actions;
}

} // namespace rediv::SkillConnector
