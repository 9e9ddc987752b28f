#pragma once

#include <filesystem>
#include <optional>

#include "platform/environment_map.h"

namespace rediv {

class FontLibrary final {
public:
    FontLibrary() = delete;

    // The folder of the shipped fonts, worked out once per process: the
    // existing REDIV_FONTS_DIR; else the app's resource "Fonts" folder when it
    // holds "CATALOG.json"; else the source tree's one in a development
    // build; else none. Never fails.
    static const std::optional<std::filesystem::path>& fontsDirectory();

    // The same rule with its inputs given.
    static std::optional<std::filesystem::path> findFontsDirectory(const EnvironmentMap& environment,
                                                                   const std::filesystem::path& resourcesFolder,
                                                                   const std::filesystem::path& sourceFolder);
};

} // namespace rediv
