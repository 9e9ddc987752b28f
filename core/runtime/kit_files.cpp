#include "runtime/kit_files.h"

#include "runtime/kit_linker.h"
#include "runtime/kit_locator.h"
#include "kit/kit_vault.h"

namespace rediv {

std::filesystem::path KitFiles::scriptKitRoot(const std::filesystem::path& kitRoot) {
    auto session = KitVault::hold();
    if (!session)
        return kitRoot;
    const std::filesystem::path current = KitLocator::current().kitRoot;
    const bool isCurrent = standardizedPath(kitRoot) == standardizedPath(current) ||
                           KitLinker::physical(kitRoot) == KitLinker::physical(current);
    return isCurrent ? session->engine / "kit" : kitRoot;
}

} // namespace rediv
