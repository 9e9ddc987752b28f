#include "runtime/kit_locator.h"

#include <mutex>

#include "platform/home_directory.h"
#include "runtime/kit_migration.h"
#include "runtime/user_defaults.h"

namespace rediv {

namespace {

std::mutex& locatorLock() {
    static std::mutex lock;
    return lock;
}

struct Cache {
    std::optional<RedivPaths> paths;
    std::string key;
};

Cache& cache() {
    static Cache instance;
    return instance;
}

std::optional<std::string> setValue(std::optional<std::string> value) {
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

} // namespace

KitLocator::Inputs KitLocator::Inputs::live() {
    Inputs inputs;
    inputs.environment = processEnvironment();
    inputs.home = homeDirectory();
    KitMigration::runOnceLive(inputs.environment, inputs.home);
    UserDefaults& defaults = UserDefaults::standard();
    inputs.defaultsDataRoot = setValue(defaults.string(dataRootDefaultsKey));
    inputs.defaultsLegacyDataRoot = setValue(defaults.string(KitMigration::legacyDataRootKey));
    return inputs;
}

RedivPaths KitLocator::current() {
    EnvironmentMap environment = processEnvironment();
    std::string key = nonEmptyValue(environment, "REDIV_KIT_ROOT").value_or("");
    key += '\0';
    key += nonEmptyValue(environment, "REDIV_DATA_ROOT").value_or("");

    std::lock_guard guard(locatorLock());
    Cache& cached = cache();
    if (cached.paths && cached.key == key)
        return *cached.paths;
    Inputs inputs = Inputs::live();
    cached.paths = paths(resolve(inputs), inputs);
    cached.key = key;
    return *cached.paths;
}

void KitLocator::invalidate() {
    std::lock_guard guard(locatorLock());
    cache().paths.reset();
}

} // namespace rediv
