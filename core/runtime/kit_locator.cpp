#include "runtime/kit_locator.h"

#include <algorithm>
#include <set>

#include "platform/app_folders.h"
#include "platform/file_util.h"
#include "runtime/kit_linker.h"

namespace rediv {

namespace fs = std::filesystem;

fs::path RedivPaths::projectsDir() const {
    return layout == Layout::dataRoot ? dataRoot / "projects" : dataRoot / "dizezov";
}

fs::path RedivPaths::devlogsDir() const {
    return layout == Layout::dataRoot ? dataRoot / "_devlogs" : dataRoot / "dizezov" / "_devlogs";
}

fs::path RedivPaths::assetsDir() const { return dataRoot / "assets"; }

fs::path RedivPaths::envFile() const { return kitRoot / ".env"; }

fs::path RedivPaths::vendorKit() const { return KitLinker::vendorRoot(kitRoot); }

fs::path RedivPaths::skillScript(std::string_view skill, std::string_view file) const {
    return kitRoot / ".agents" / "skills" / std::string(skill) / "scripts" / std::string(file);
}

std::string_view layoutRawValue(RedivPaths::Layout layout) {
    return layout == RedivPaths::Layout::kitOutput ? "kitOutput" : "dataRoot";
}

fs::path KitLocator::appSupportWorkspace(const fs::path& home) {
    return AppFolders::data(home) / "Workspace";
}

fs::path KitLocator::kitHome(const fs::path& home) { return AppFolders::data(home) / "Kit"; }

fs::path KitLocator::defaultDataRoot(const fs::path& home) {
    return AppFolders::videos(home) / AppFolders::folderName;
}

std::string KitLocator::expand(std::string_view text, const fs::path& home) {
    if (text == "~")
        return home.string();
    if (text.starts_with("~/"))
        return home.string() + std::string(text.substr(1));
    return std::string(text);
}

bool KitLocator::isKitRoot(const fs::path& folder) {
    return pathExists(folder / "CLAUDE.md") && pathExists(folder / ".agents" / "skills");
}

namespace {

std::optional<std::string> setValue(const std::optional<std::string>& value) {
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

// Windows spelling rules: "\" and "/" alike, case ignored, no trailing "/".
std::string normalizedForComparison(std::string_view text, const fs::path& home) {
    std::string path = standardizedPath(fs::path(KitLocator::expand(text, home))).string();
    std::replace(path.begin(), path.end(), '\\', '/');
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    while (path.size() >= 2 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

bool KitLocator::namesTheAppsOwnWorkspace(std::string_view path, const EnvironmentMap& environment,
                                          const fs::path& home, HostPlatform platform) {
    if (platform != HostPlatform::windows)
        return false;
    if (nonEmptyValue(environment, "REDIV_DATA_ROOT"))
        return false;
    return normalizedForComparison(path, home) == normalizedForComparison((AppFolders::data(environment, home, platform) / "Workspace").string(), home);
}

std::pair<fs::path, RedivPaths::Layout> KitLocator::dataRoot(const Inputs& inputs) {
    if (auto chosen = setValue(inputs.defaultsDataRoot))
        return {fs::path(expand(*chosen, inputs.home)), RedivPaths::Layout::dataRoot};
    if (auto legacy = setValue(inputs.defaultsLegacyDataRoot)) {
        fs::path folder = expand(*legacy, inputs.home);
        if (isDirectory(folder))
            return {folder, RedivPaths::Layout::kitOutput};
    }
    return {defaultDataRoot(inputs.home), RedivPaths::Layout::dataRoot};
}

KitResolution KitLocator::resolve(const Inputs& inputs) {
    KitResolution resolution;
    auto kitRootValue = nonEmptyValue(inputs.environment, "REDIV_KIT_ROOT");
    if (kitRootValue &&
        !namesTheAppsOwnWorkspace(*kitRootValue, inputs.environment, inputs.home, HostPlatforms::current())) {
        RedivPaths paths;
        paths.kitRoot = expand(*kitRootValue, inputs.home);
        if (auto dataRootValue = nonEmptyValue(inputs.environment, "REDIV_DATA_ROOT")) {
            paths.dataRoot = expand(*dataRootValue, inputs.home);
            paths.layout = RedivPaths::Layout::dataRoot;
        } else {
            paths.dataRoot = paths.kitRoot / "output";
            paths.layout = RedivPaths::Layout::kitOutput;
        }
        paths.kitHome = kitHome(inputs.home);
        resolution.found = paths;
        resolution.source = KitResolution::Source::env;
        return resolution;
    }
    fs::path workspace = appSupportWorkspace(inputs.home);
    if (isKitRoot(workspace)) {
        RedivPaths paths;
        paths.kitRoot = workspace;
        std::tie(paths.dataRoot, paths.layout) = dataRoot(inputs);
        paths.kitHome = kitHome(inputs.home);
        resolution.found = paths;
        resolution.source = KitResolution::Source::appSupport;
        return resolution;
    }
    resolution.tried = {workspace};
    return resolution;
}

RedivPaths KitLocator::paths(const KitResolution& resolution, const Inputs& inputs) {
    if (resolution.found)
        return *resolution.found;
    RedivPaths paths;
    paths.kitRoot = appSupportWorkspace(inputs.home);
    std::tie(paths.dataRoot, paths.layout) = dataRoot(inputs);
    paths.kitHome = kitHome(inputs.home);
    return paths;
}

RedivPaths KitLocator::paths(const KitResolution& resolution, const fs::path& home) {
    Inputs inputs;
    inputs.home = home;
    return paths(resolution, inputs);
}

fs::path AssetPool::root(const fs::path& kitRoot, const RedivPaths& current) {
    if (standardizedPath(kitRoot) == standardizedPath(current.kitRoot))
        return current.dataRoot / "assets";
    return kitRoot / "output" / "assets";
}

fs::path AssetPool::root(const fs::path& kitRoot) { return root(kitRoot, KitLocator::current()); }

std::vector<fs::path> AssetPool::sampleSoundDirs(const fs::path& kitRoot, const RedivPaths& current) {
    std::vector<fs::path> candidates{kitRoot / ".agents" / "sfx"};
    if (standardizedPath(kitRoot) == standardizedPath(current.kitRoot)) {
        if (current.layout == RedivPaths::Layout::kitOutput)
            candidates.push_back(current.dataRoot.parent_path() / ".agents" / "sfx");
        fs::path vendor = KitLinker::vendorRoot(current.kitRoot);
        candidates.push_back(vendor / "assets" / "sound-effects" / "dizezov-sfx");
        candidates.push_back(vendor.parent_path() / "do40-bundled" / "assets" / "sound-effects" / "dizezov-sfx");
        candidates.push_back(vendor / "assets" / "sound-effects" / "starter-cc0");
    }
    std::vector<fs::path> kept;
    std::set<std::string> seen;
    for (const fs::path& candidate : candidates) {
        std::error_code ec;
        fs::path resolved = fs::canonical(candidate, ec);
        if (ec || !fs::is_directory(resolved, ec))
            continue;
        if (!seen.insert(standardizedPath(resolved).string()).second)
            continue;
        kept.push_back(candidate);
    }
    return kept;
}

std::vector<fs::path> AssetPool::sampleSoundDirs(const fs::path& kitRoot) {
    return sampleSoundDirs(kitRoot, KitLocator::current());
}

} // namespace rediv
