#include "skills/kit_layout.h"

#include <mutex>

#include "platform/home_directory.h"
#include "runtime/kit_locator.h"

namespace rediv {

namespace {

struct Override {
    std::mutex lock;
    std::optional<KitLayout> layout;
};

Override& layoutOverride() {
    static Override instance;
    return instance;
}

} // namespace

KitLayout KitLayout::appSupport(const std::filesystem::path& home) {
    return {KitLocator::kitHome(home), KitLocator::appSupportWorkspace(home)};
}

KitLayout KitLayout::appSupport() { return appSupport(homeDirectory()); }

std::optional<KitLayout> KitDoctor::overrideKitLayout() {
    std::lock_guard guard(layoutOverride().lock);
    return layoutOverride().layout;
}

void KitDoctor::setOverrideKitLayout(std::optional<KitLayout> layout) {
    std::lock_guard guard(layoutOverride().lock);
    layoutOverride().layout = std::move(layout);
}

KitLayout UpdatesCLI::Context::layout(const EnvironmentMap& environment, const std::filesystem::path& kitRoot) {
    if (auto chosen = KitDoctor::overrideKitLayout())
        return *chosen;
    if (auto home = nonEmptyValue(environment, "REDIV_KIT_HOME"))
        return {std::filesystem::path(*home), kitRoot};
    return KitLayout::appSupport();
}

} // namespace rediv
