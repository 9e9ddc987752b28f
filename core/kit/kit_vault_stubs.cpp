#include "kit/kit_vault.h"

#include <algorithm>

#include "base/json_value.h"
#include "kit/kit_paths.h"
#include "platform/atomic_file.h"
#include "platform/file_util.h"
#include "runtime/dev_log.h"
#include "skills/kit_seeder.h"
#include "runtime/kit_linker.h"

namespace rediv::KitVault {

namespace fs = std::filesystem;

namespace {

bool holdsOnlyFinderNotes(const fs::path& folder, bool& listed) {
    std::error_code ec;
    listed = false;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return false;
    listed = true;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            return false;
        if (it->path().filename() != ".DS_Store")
            return false;
    }
    return true;
}

} // namespace

void scrubSeeded(const fs::path& kit, const std::set<std::string>& except) {
    Result<std::string> stateText = readFileBytes(kit / ".seed-state.json");
    if (!stateText)
        return;
    Result<JSONValue> state = parseJSON(*stateText);
    const JSONValue* files = state ? state->find("files") : nullptr;
    if (!files || !files->isObject())
        return;
    const std::string kitPhysical = KitLinker::physical(kit) + "/";
    const std::string kitText = standardizedPath(kit).string() + "/";
    std::vector<fs::path> candidates;
    for (const auto& [rel, digest] : files->asObject()) {
        if (except.contains(rel) || !isSafeRelativePath(rel) || !digest.isString())
            continue;
        const fs::path file = kit / rel;
        if (!KitLinker::physical(file).starts_with(kitPhysical))
            continue;
        std::optional<std::string> current = KitSeeder::sha256(file);
        if (current && *current == digest.asString()) {
            std::error_code ec;
            fs::remove(file, ec);
        }
        for (fs::path folder = standardizedPath(file).parent_path(); folder.string().starts_with(kitText);
             folder = folder.parent_path()) {
            if (std::find(candidates.begin(), candidates.end(), folder) == candidates.end())
                candidates.push_back(folder);
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const fs::path& a, const fs::path& b) { return a.string().size() > b.string().size(); });
    for (const fs::path& folder : candidates) {
        bool listed = false;
        if (holdsOnlyFinderNotes(folder, listed) && listed) {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    }
}

void mountStubs(const fs::path& stubSeed, const std::string& packID, const fs::path& kitHome) {
    const fs::path marker = kitHome / std::string(stubMarkerName);
    if (Result<std::string> mounted = readFileBytes(marker, 4096); mounted && *mounted == packID)
        return;
    Result<std::string> manifestText = readFileBytes(stubSeed / std::string(KitSeeder::manifestName));
    Result<SeedManifest> manifest =
        manifestText ? SeedManifest::decode(*manifestText) : Result<SeedManifest>(manifestText.error());
    if (!manifest) {
        DevLog::log(DevLog::Level::error, "kit", "ลง Skill (ส่วนหัว) ไม่ได้", manifest.error().message);
        return;
    }
    std::set<std::string> keep;
    for (const auto& [seedPath, entry] : manifest->files)
        keep.insert(KitSeeder::destination(seedPath));
    scrubSeeded(kitHome, keep);
    Result<KitSeeder::Report> report = KitSeeder::sync(stubSeed, kitHome, false, true);
    if (!report) {
        DevLog::log(DevLog::Level::error, "kit", "ลง Skill (ส่วนหัว) ไม่ได้", report.error().message);
        return;
    }
    std::string failed;
    for (const SetupAction& action : report->actions)
        if (action.kind == SetupAction::Kind::error)
            failed += (failed.empty() ? "" : ", ") + action.path;
    if (!failed.empty()) {
        DevLog::log(DevLog::Level::warn, "kit", "ลง Skill (ส่วนหัว) ไม่ครบ", failed);
        return;
    }
    std::error_code ec;
    fs::remove(kitHome / ".vault-mounted", ec);
    (void)writeFileAtomically(marker, packID);
}

} // namespace rediv::KitVault
