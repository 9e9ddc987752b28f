#include "kit/kit_vault.h"

#include <algorithm>

#include "base/json_value.h"
#include "platform/file_util.h"
#include "runtime/kit_linker.h"

namespace rediv::KitVault {

namespace fs = std::filesystem;

namespace {

bool leavesTheKit(const std::string& rel) {
    if (rel.empty() || rel.front() == '/')
        return true;
    std::size_t start = 0;
    while (start <= rel.size()) {
        std::size_t slash = rel.find('/', start);
        if (rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start) == "..")
            return true;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return false;
}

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
        if (except.contains(rel) || leavesTheKit(rel) || !digest.isString())
            continue;
        const fs::path file = kit / rel;
        if (!KitLinker::physical(file).starts_with(kitPhysical))
            continue;
        Result<std::string> bytes = readFileBytes(file);
        if (bytes && sha(*bytes) == digest.asString()) {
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
    // FIXME: the stubs are placed by the kit seeder, which is not built yet;
    // until then nothing is mounted and the marker is never written, so every
    // first holder tries again.
    (void)stubSeed;
    (void)packID;
    (void)kitHome;
}

} // namespace rediv::KitVault
