#include "runtime/app_resources.h"

#include "runtime/kit_migration.h"

namespace rediv {

namespace fs = std::filesystem;

fs::path appResourcesFolder() {
    const fs::path program = programFolder();
    return program.empty() ? fs::path() : program / "Resources";
}

fs::path sourceResourcesRoot() {
    return fs::path(REDIV_SOURCE_DIR) / "kit";
}

} // namespace rediv
