#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/environment_map.h"
#include "platform/host_platform.h"

namespace rediv {

// Where the kit, the user's data and the kit home of this process are, and the
// folders derived from them (computed on demand; nothing is created).
struct RedivPaths {
    enum class Layout { kitOutput, dataRoot };

    std::filesystem::path kitRoot;
    std::filesystem::path dataRoot;
    std::filesystem::path kitHome;
    Layout layout = Layout::dataRoot;

    std::filesystem::path projectsDir() const;
    std::filesystem::path devlogsDir() const;
    std::filesystem::path assetsDir() const;
    std::filesystem::path envFile() const;
    std::filesystem::path vendorKit() const;
    std::filesystem::path skillScript(std::string_view skill, std::string_view file) const;

    friend bool operator==(const RedivPaths&, const RedivPaths&) = default;
};

std::string_view layoutRawValue(RedivPaths::Layout layout);

// The answer of a kit search: a kit found (with where it came from), or none
// and the one folder that was tried.
struct KitResolution {
    enum class Source { env, appSupport };

    std::optional<RedivPaths> found; // absent: setup is needed
    Source source = Source::env;
    std::vector<std::filesystem::path> tried;

    bool needsSetup() const { return !found.has_value(); }
    const std::optional<RedivPaths>& paths() const { return found; }
};

class KitLocator final {
public:
    KitLocator() = delete;

    static constexpr std::string_view dataRootDefaultsKey = "dataRootPath";

    // Everything the resolution reads.
    struct Inputs {
        EnvironmentMap environment;
        std::optional<std::string> defaultsDataRoot;
        std::optional<std::string> defaultsLegacyDataRoot;
        std::filesystem::path home;

        // Read now: the process environment, the home folder and the two saved
        // settings, after the once-per-process migration of older settings.
        static Inputs live();
    };

    // The paths of this process, cached per value of REDIV_KIT_ROOT and
    // REDIV_DATA_ROOT. Never fails: without a kit the fallback paths.
    static RedivPaths current();
    // Forgets the cached paths (after the saved data root changed).
    static void invalidate();

    static KitResolution resolve(const Inputs& inputs);
    static RedivPaths paths(const KitResolution& resolution, const Inputs& inputs);
    static RedivPaths paths(const KitResolution& resolution, const std::filesystem::path& home);
    static std::pair<std::filesystem::path, RedivPaths::Layout> dataRoot(const Inputs& inputs);
    static bool isKitRoot(const std::filesystem::path& folder);
    static bool namesTheAppsOwnWorkspace(std::string_view path, const EnvironmentMap& environment,
                                         const std::filesystem::path& home,
                                         HostPlatform platform = HostPlatforms::current());
    // "~" alone is the home folder; "~/x" becomes home + "/x"; other text stays.
    static std::string expand(std::string_view text, const std::filesystem::path& home);

    // "Workspace" and "Kit" in the app's data folder (`AppFolders::data`).
    static std::filesystem::path appSupportWorkspace(const std::filesystem::path& home);
    static std::filesystem::path kitHome(const std::filesystem::path& home);
    // "Dizezov" in the user's videos folder (`AppFolders::videos`).
    static std::filesystem::path defaultDataRoot(const std::filesystem::path& home);
};

// The asset folder and the sample sound folders of a kit.
class AssetPool final {
public:
    AssetPool() = delete;

    static std::filesystem::path root(const std::filesystem::path& kitRoot, const RedivPaths& current);
    static std::filesystem::path root(const std::filesystem::path& kitRoot);
    static std::vector<std::filesystem::path> sampleSoundDirs(const std::filesystem::path& kitRoot,
                                                              const RedivPaths& current);
    static std::vector<std::filesystem::path> sampleSoundDirs(const std::filesystem::path& kitRoot);
};

} // namespace rediv
