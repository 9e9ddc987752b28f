#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment_map.h"

namespace rediv {

class UserDefaults;

// Carries the settings of the older layout (a saved kit folder, data in a
// kit's "output" folder, a kit above the program) over once per user.
class KitMigration final {
public:
    KitMigration() = delete;

    static constexpr std::string_view doneKey = "kitSelfContainedMigration.v1";
    static constexpr std::string_view retiredKitRootKey = "kitRootPath";
    static constexpr std::string_view legacyKitRootKey = "legacyKitRootPath";
    static constexpr std::string_view legacyDataRootKey = "legacyDataRootPath";
    static constexpr std::string_view legacyEnvKey = "legacyEnvPath";
    static constexpr std::string_view parkedDataRootKey = "legacyChosenDataRootPath";

    struct Plan {
        std::optional<std::string> retireKitRoot;
        std::optional<std::filesystem::path> legacyDataRoot;
        std::optional<std::filesystem::path> legacyEnv;
        std::optional<std::string> parkDataRoot;

        friend bool operator==(const Plan&, const Plan&) = default;
    };

    // At most once per process, with the saved settings, the program's folder,
    // the process arguments and the current directory.
    static void runOnceLive(const EnvironmentMap& environment, const std::filesystem::path& home);

    static void runOnce(UserDefaults& defaults, const EnvironmentMap& environment,
                        const std::filesystem::path& bundleURL,
                        const std::optional<std::filesystem::path>& currentDirectory,
                        const std::filesystem::path& home);
    static Plan plan(const std::optional<std::string>& kitRootDefault,
                     const std::optional<std::string>& dataRootDefault, const std::filesystem::path& bundleURL,
                     const std::optional<std::filesystem::path>& currentDirectory,
                     const std::filesystem::path& home);
    static void apply(const Plan& plan, UserDefaults& defaults);
    static void healLegacyData(UserDefaults& defaults, const std::filesystem::path& bundleURL,
                               const std::optional<std::filesystem::path>& currentDirectory,
                               const std::filesystem::path& home);
    static std::optional<std::filesystem::path> cwdForWalkUp(const std::vector<std::string>& arguments,
                                                             const std::filesystem::path& cwd);
    static std::optional<std::filesystem::path>
    legacyWalkUp(const std::filesystem::path& bundleURL, const std::optional<std::filesystem::path>& currentDirectory);
};

// The folder that holds the running program.
std::filesystem::path programFolder();
// The arguments this process was started with, the program first.
std::vector<std::string> processArguments();

} // namespace rediv
