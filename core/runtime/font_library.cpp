#include "runtime/font_library.h"

#include "platform/file_util.h"
#include "runtime/kit_migration.h"

namespace rediv {

namespace fs = std::filesystem;

std::optional<fs::path> FontLibrary::findFontsDirectory(const EnvironmentMap& environment, const fs::path& resourcesFolder,
                                                        const fs::path& sourceFolder) {
    if (auto named = nonEmptyValue(environment, "REDIV_FONTS_DIR"); named && pathExists(*named))
        return fs::path(*named);
    if (fs::path fonts = resourcesFolder / "Fonts"; !resourcesFolder.empty() && pathExists(fonts / "CATALOG.json"))
        return fonts;
    if (fs::path fonts = sourceFolder / "Resources" / "Fonts"; !sourceFolder.empty() && pathExists(fonts / "CATALOG.json"))
        return fonts;
    return std::nullopt;
}

const std::optional<fs::path>& FontLibrary::fontsDirectory() {
    // The app's resources sit in "Resources" beside the program; a development
    // build also looks in the source tree's kit folder.
    static const std::optional<fs::path> folder =
        findFontsDirectory(processEnvironment(), programFolder() / "Resources", fs::path(REDIV_SOURCE_DIR) / "kit");
    return folder;
}

} // namespace rediv
