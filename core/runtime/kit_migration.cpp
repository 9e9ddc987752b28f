#include "runtime/kit_migration.h"

#include <algorithm>
#include <mutex>

#include "platform/file_util.h"
#include "runtime/kit_linker.h"
#include "runtime/kit_locator.h"
#include "runtime/user_defaults.h"

namespace rediv {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> setting(const UserDefaults& defaults, std::string_view key) {
    auto value = defaults.string(key);
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

bool samePlace(const fs::path& a, const fs::path& b) { return KitLinker::physical(a) == KitLinker::physical(b); }

// A kit's ".env" with its links resolved, when it is there and not a folder.
std::optional<fs::path> envFileOf(const fs::path& kit) {
    fs::path env = kit / ".env";
    if (!pathExists(env) || isDirectory(env))
        return std::nullopt;
    std::error_code ec;
    fs::path resolved = fs::canonical(env, ec);
    return ec ? env : resolved;
}

// Saved settings are written without checking, as the older builds did.
void save(UserDefaults& defaults, std::string_view key, JSONValue value) {
    (void)defaults.set(key, std::move(value));
}

} // namespace

std::optional<fs::path> KitMigration::cwdForWalkUp(const std::vector<std::string>& arguments, const fs::path& cwd) {
    if (std::find(arguments.begin(), arguments.end(), "--mcp") != arguments.end())
        return std::nullopt;
    if (std::find(arguments.begin(), arguments.end(), "--mcp-assets") != arguments.end())
        return std::nullopt;
    if (!arguments.empty() && fs::path(arguments.front()).filename() == "rediv-mcp")
        return std::nullopt;
    return cwd;
}

std::optional<fs::path> KitMigration::legacyWalkUp(const fs::path& bundleURL,
                                                   const std::optional<fs::path>& currentDirectory) {
    fs::path folder = standardizedPath(bundleURL);
    for (int step = 0; step < 32; ++step) {
        fs::path parent = folder.parent_path();
        if (parent.empty() || parent == folder)
            break;
        folder = parent;
        if (KitLocator::isKitRoot(folder))
            return folder;
    }
    if (!currentDirectory)
        return std::nullopt;
    folder = standardizedPath(*currentDirectory);
    for (int tested = 0; tested < 5; ++tested) {
        if (KitLocator::isKitRoot(folder))
            return folder;
        fs::path parent = folder.parent_path();
        if (parent.empty() || parent == folder)
            break;
        folder = parent;
    }
    return std::nullopt;
}

KitMigration::Plan KitMigration::plan(const std::optional<std::string>& kitRootDefault,
                                      const std::optional<std::string>& dataRootDefault, const fs::path& bundleURL,
                                      const std::optional<fs::path>& currentDirectory, const fs::path& home) {
    Plan plan;
    fs::path kit;
    bool foundByWalking = false;
    if (kitRootDefault && !kitRootDefault->empty()) {
        plan.retireKitRoot = *kitRootDefault;
        kit = KitLocator::expand(*kitRootDefault, home);
        if (!KitLocator::isKitRoot(kit))
            return plan;
    } else {
        auto walked = legacyWalkUp(bundleURL, currentDirectory);
        if (!walked)
            return plan;
        kit = *walked;
        foundByWalking = true;
    }
    if (samePlace(kit, KitLocator::appSupportWorkspace(home)))
        return plan;
    if (foundByWalking && isDirectory(kit / "output" / "dizezov")) {
        plan.legacyDataRoot = kit / "output";
        if (dataRootDefault && !dataRootDefault->empty())
            plan.parkDataRoot = *dataRootDefault;
    }
    plan.legacyEnv = envFileOf(kit);
    return plan;
}

void KitMigration::apply(const Plan& plan, UserDefaults& defaults) {
    if (plan.retireKitRoot) {
        save(defaults, legacyKitRootKey, *plan.retireKitRoot);
        (void)defaults.remove(retiredKitRootKey);
    }
    if (plan.legacyDataRoot)
        save(defaults, legacyDataRootKey, plan.legacyDataRoot->string());
    if (plan.parkDataRoot) {
        save(defaults, parkedDataRootKey, *plan.parkDataRoot);
        (void)defaults.remove(KitLocator::dataRootDefaultsKey);
    }
    if (plan.legacyEnv)
        save(defaults, legacyEnvKey, plan.legacyEnv->string());
    save(defaults, doneKey, true);
}

void KitMigration::healLegacyData(UserDefaults& defaults, const fs::path& bundleURL,
                                  const std::optional<fs::path>& currentDirectory, const fs::path& home) {
    if (setting(defaults, legacyDataRootKey) || setting(defaults, KitLocator::dataRootDefaultsKey))
        return;
    std::error_code ec;
    for (fs::directory_iterator it(KitLocator::defaultDataRoot(home) / "projects", ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->path().filename().string().starts_with('.'))
            return;
    }
    auto kit = legacyWalkUp(bundleURL, currentDirectory);
    if (!kit || samePlace(*kit, KitLocator::appSupportWorkspace(home)))
        return;
    if (!isDirectory(*kit / "output" / "dizezov"))
        return;
    save(defaults, legacyDataRootKey, (*kit / "output").string());
    auto env = envFileOf(*kit);
    if (env && !setting(defaults, legacyEnvKey))
        save(defaults, legacyEnvKey, env->string());
}

void KitMigration::runOnce(UserDefaults& defaults, const EnvironmentMap& environment, const fs::path& bundleURL,
                           const std::optional<fs::path>& currentDirectory, const fs::path& home) {
    if (nonEmptyValue(environment, "REDIV_KIT_ROOT"))
        return;
    if (defaults.boolean(doneKey).value_or(false)) {
        healLegacyData(defaults, bundleURL, currentDirectory, home);
        return;
    }
    Plan planned = plan(setting(defaults, retiredKitRootKey), setting(defaults, KitLocator::dataRootDefaultsKey),
                        bundleURL, currentDirectory, home);
    apply(planned, defaults);
}

void KitMigration::runOnceLive(const EnvironmentMap& environment, const fs::path& home) {
    static std::mutex lock;
    static bool ran = false;
    std::lock_guard guard(lock);
    if (ran)
        return;
    ran = true;
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    std::optional<fs::path> searchable;
    if (!ec)
        searchable = cwdForWalkUp(processArguments(), cwd);
    runOnce(UserDefaults::standard(), environment, programFolder(), searchable, home);
}

fs::path programFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

std::vector<std::string> processArguments() {
    std::vector<std::string> arguments;
    auto bytes = readFileBytes("/proc/self/cmdline");
    if (!bytes)
        return arguments;
    std::string_view text = *bytes;
    while (!text.empty()) {
        std::size_t end = text.find('\0');
        arguments.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return arguments;
}

} // namespace rediv
