#include "agents/agent_execution_policy.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "base/text_case.h"
#include "kit/agent_run_folder.h"
#include "kit/kit_vault.h"
#include "platform/environment_map.h"
#include "platform/file_links.h"
#include "platform/home_directory.h"
#include "runtime/kit_linker.h"
#include "runtime/provider_key.h"

namespace rediv {

namespace fs = std::filesystem;

namespace {

std::string standardized(const fs::path& location) { return standardizedPath(location).string(); }

// Links in the path followed where something is there; else only standardised.
std::string resolvedText(const fs::path& location) { return KitLinker::realPath(standardizedPath(location)); }

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

bool startsWithFolder(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

std::vector<std::string> sortedEntries(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    if (ec)
        return {};
    return names;
}

std::vector<fs::path> temporaryDefaults() {
    std::error_code ec;
    fs::path platformTemp = fs::temp_directory_path(ec);
    const char* tmpdir = std::getenv("TMPDIR");
    std::vector<fs::path> list;
    if (!ec)
        list.push_back(platformTemp);
    list.emplace_back("/tmp");
    list.emplace_back(tmpdir != nullptr && *tmpdir != '\0' ? fs::path(tmpdir) : fs::path("/tmp"));
    return list;
}

} // namespace

AgentExecutionPolicy AgentExecutionPolicy::make(Path workspace, std::vector<Path> writableRoots) {
    AgentExecutionPolicy policy;
    const EnvironmentMap environment = processEnvironment();
    policy.workspace = std::move(workspace);
    policy.writableRoots = std::move(writableRoots);
    policy.home = homeDirectory();
    policy.runtime = AppRuntime::resolve(environment, policy.home);
    policy.sandboxEnabled = sandboxSwitch(environment);
    policy.writeGuardTempDirectories = temporaryDefaults();
    return policy;
}

const std::vector<std::string>& AgentExecutionPolicy::providerKeyNames() { return ProviderKey::environmentNames(); }

const std::vector<std::string>& AgentExecutionPolicy::privateReadFolders() {
    // The first 27 are the macOS places; the rest are where Linux keeps
    // browser profiles, mail, key rings and the desktop agent's data.
    static const std::vector<std::string> names = {
        ".ssh", ".aws", ".gnupg", ".netrc", ".docker", ".kube", ".azure", ".config/gh", ".config/gcloud", ".claude",
        ".codex", ".do40", "Library/Keychains", "Library/Cookies", "Library/Mail", "Library/Messages",
        "Library/Safari", "Library/Accounts", "Library/Group Containers/group.com.apple.notes",
        "Library/Application Support/Google", "Library/Application Support/Firefox",
        "Library/Application Support/BraveSoftware", "Library/Application Support/Arc",
        "Library/Application Support/Microsoft Edge", "Library/Application Support/Claude",
        "Library/Application Support/com.apple.TCC", "Library/Application Support/1Password",
        // Linux
        ".mozilla", ".config/google-chrome", ".config/chromium", ".config/BraveSoftware", ".config/microsoft-edge",
        ".thunderbird", ".local/share/keyrings", ".password-store", ".pki", ".config/Claude"};
    return names;
}

const std::vector<std::string>& AgentExecutionPolicy::workspaceReservedNames() {
    static const std::vector<std::string> names = {"doctor.py", "node_modules", "package.json", ".npmrc",
                                                   ".mcp.json", ".codex",       "CLAUDE.md",    "AGENTS.md",
                                                   "system",    ".agents",      ".claude",      ".env"};
    return names;
}

bool AgentExecutionPolicy::sandboxSwitch(const EnvironmentMap& environment) {
    auto found = environment.find(std::string(sandboxVar));
    return found == environment.end() || asciiLowercased(found->second) != "off";
}

EnvironmentMap AgentExecutionPolicy::cacheEnvironment(const Path& dir) {
    return {{"HYPERFRAMES_FONT_CACHE_DIR", (dir / "hyperframes/fonts").string()},
            {"npm_config_cache", (dir / "npm").string()}};
}

std::vector<std::string> AgentExecutionPolicy::uniq(const std::vector<std::string>& list) {
    std::vector<std::string> out;
    for (const std::string& text : list) {
        if (text.empty() || text == "/" || std::find(out.begin(), out.end(), text) != out.end())
            continue;
        out.push_back(text);
    }
    return out;
}

bool AgentExecutionPolicy::covered(std::string_view path, const std::vector<std::string>& roots) {
    return std::any_of(roots.begin(), roots.end(),
                       [&](const std::string& root) { return path == root || startsWithFolder(path, root); });
}

std::vector<std::string> AgentExecutionPolicy::fence(const std::string& path, const std::vector<std::string>& allowed) {
    if (path.empty() || path == "/" || covered(path, allowed))
        return {};
    const bool holdsAllowed =
        std::any_of(allowed.begin(), allowed.end(), [&](const std::string& a) { return startsWithFolder(a, path); });
    if (!holdsAllowed)
        return {path};
    std::vector<std::string> names = sortedEntries(path);
    std::sort(names.begin(), names.end());
    std::vector<std::string> out;
    for (const std::string& name : names)
        append(out, fence(path + "/" + name, allowed));
    return out;
}

std::string AgentExecutionPolicy::rulePath(std::string_view path) {
    const bool drive = path.size() >= 2 && ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z')) &&
                       path[1] == ':';
    if (!drive)
        return std::string(path);
    std::string rest(path.substr(2));
    std::replace(rest.begin(), rest.end(), '\\', '/');
    std::string out = "/";
    out += static_cast<char>(path[0] | 0x20);
    if (!rest.starts_with("/"))
        out += "/";
    return out + rest;
}

std::vector<std::string> AgentExecutionPolicy::writableRootPaths() const {
    std::vector<std::string> list;
    for (const Path& root : writableRoots)
        list.push_back(KitLinker::physical(root));
    return uniq(list);
}

fs::path AgentExecutionPolicy::agentCacheDir() const { return runtime.root / agentCacheFolder; }

std::vector<std::string> AgentExecutionPolicy::agentWriteRoots() const {
    std::vector<std::string> list = writableRootPaths();
    list.push_back(KitLinker::physical(workspace / "output"));
    list.push_back(KitLinker::physical(agentCacheDir()));
    return uniq(list);
}

std::vector<fs::path> AgentExecutionPolicy::scratchDirectories() const {
    return {workspace / "output", agentCacheDir()};
}

EnvironmentMap AgentExecutionPolicy::environmentOverrides() const {
    EnvironmentMap map;
    for (const std::string& name : providerKeyNames())
        map[name] = "";
    map[std::string(grantTokenVar)] = "";
    map[std::string(agentRunVar)] = "1";
    for (const auto& [key, value] : cacheEnvironment(agentCacheDir()))
        map[key] = value;
    std::string roots;
    for (const std::string& root : agentWriteRoots())
        roots += (roots.empty() ? "" : ":") + root;
    map[std::string(agentWriteRootsVar)] = roots;
    return map;
}

std::string AgentExecutionPolicy::grantsDirectory() const { return resolvedText(runtime.root / "grants"); }

std::vector<std::string> AgentExecutionPolicy::secretFiles() const {
    const Path vendor = KitLinker::vendorRoot(workspace);
    const Path envLink = workspace / ".env";
    const Path envTarget = FileLinks::resolved(envLink);
    const std::vector<Path> places = {envLink,
                                      workspace / ".env.orvexbak",
                                      vendor / ".env",
                                      vendor / ".env.orvexbak",
                                      envTarget,
                                      envTarget.parent_path() / ".env.orvexbak",
                                      home / ".do40/.env",
                                      home / ".codex/auth.json"};
    std::vector<std::string> list;
    for (const Path& place : places) {
        list.push_back(standardized(place));
        list.push_back(resolvedText(place));
    }
    return uniq(list);
}

std::vector<std::string> AgentExecutionPolicy::privateReadPaths() const {
    const std::string homeText = standardized(home);
    const std::vector<std::string> keep = keptPlaces();
    std::vector<std::string> list;
    for (const std::string& name : privateReadFolders()) {
        const std::string candidate = homeText + "/" + name;
        const bool kept = std::any_of(keep.begin(), keep.end(), [&](const std::string& k) {
            return k == candidate || startsWithFolder(k, candidate);
        });
        if (!kept)
            list.push_back(candidate);
    }
    if (KitVault::current()) {
        list.push_back(standardized(KitVault::root()));
        list.push_back(resolvedText(KitVault::root()));
    }
    if (runFolder) {
        const Path parent = runFolder->parent_path();
        if (resolvedText(parent) == resolvedText(AgentRunFolder::base())) {
            std::error_code ec;
            for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
                const std::string name = it->path().filename().string();
                if (name.starts_with(".") || name.ends_with(".pid") || name == runFolder->filename().string())
                    continue;
                list.push_back(standardized(parent / name));
                list.push_back(resolvedText(parent / name));
            }
        }
    }
    return uniq(list);
}

std::vector<std::string> AgentExecutionPolicy::keptPlaces() const {
    std::vector<std::string> keep{standardized(workspace)};
    for (const Path& root : writableRoots)
        keep.push_back(standardized(root));
    keep.push_back(resolvedText(workspace));
    append(keep, writableRootPaths());
    return keep;
}

std::vector<fs::path> AgentExecutionPolicy::readOnlyDirectories() const {
    std::vector<Path> list{workspace / ".agents", workspace / ".claude"};
    if (runFolder) {
        list.push_back(*runFolder / ".agents");
        list.push_back(*runFolder / ".claude");
    }
    return list;
}

std::vector<fs::path> AgentExecutionPolicy::readOnlyFiles() const {
    std::vector<Path> list{workspace / "CLAUDE.md", workspace / "AGENTS.md", workspace / ".mcp.json"};
    list.insert(list.end(), protectedFiles.begin(), protectedFiles.end());
    if (runFolder) {
        list.push_back(*runFolder / "CLAUDE.md");
        list.push_back(*runFolder / "AGENTS.md");
    }
    return list;
}

std::vector<std::string> AgentExecutionPolicy::readOnlyPaths() const {
    std::vector<std::string> list;
    for (const std::vector<Path>& group : {readOnlyDirectories(), readOnlyFiles()})
        for (const Path& place : group) {
            list.push_back(standardized(place));
            list.push_back(resolvedText(place));
        }
    return uniq(list);
}

std::vector<fs::path> AgentExecutionPolicy::appOwnedRoots() const {
    return {home / "AppData/Local" / "Dizezov", runtime.root, home / "AppData/Local" / "Dizezov" / "Kit", workspace};
}

std::vector<std::string> AgentExecutionPolicy::allowedWritePaths() const {
    std::vector<Path> places = writableRoots;
    places.push_back(workspace / "output");
    places.push_back(agentCacheDir());
    std::vector<std::string> list;
    for (const Path& place : places) {
        list.push_back(standardized(place));
        list.push_back(KitLinker::physical(place));
    }
    return uniq(list);
}

std::vector<std::string> AgentExecutionPolicy::fencedWritePaths() const {
    const std::vector<std::string> allowed = allowedWritePaths();
    std::vector<std::string> list;
    for (const Path& root : appOwnedRoots())
        for (const std::string& text : uniq({standardized(root), KitLinker::physical(root)}))
            append(list, fence(text, allowed));

    const Path sub = workspace / "output/dizezov";
    std::vector<std::string> roots;
    for (const Path& root : writableRoots) {
        roots.push_back(standardized(root));
        roots.push_back(KitLinker::physical(root));
    }
    roots = uniq(roots);
    for (const std::string& text : uniq({standardized(sub), KitLinker::physical(sub)}))
        append(list, fence(text, roots));

    for (const std::string& name : workspaceReservedNames()) {
        const Path entry = workspace / name;
        for (const std::string& text : {standardized(entry), KitLinker::physical(entry)})
            if (!covered(text, allowed))
                list.push_back(text);
    }
    return uniq(list);
}

std::vector<std::string> AgentExecutionPolicy::skillLinkTargets() const {
    std::vector<std::string> list;
    for (const char* folder : {".agents/skills", ".claude/skills"}) {
        std::error_code ec;
        for (fs::directory_iterator it(workspace / folder, ec), end; !ec && it != end; it.increment(ec)) {
            const Path entry = it->path();
            std::error_code linkError;
            static_cast<void>(fs::read_symlink(entry, linkError));
            const bool isLink = !linkError || FileLinks::recordedDestination(entry).has_value();
            if (!isLink)
                continue;
            std::error_code existsError;
            list.push_back(fs::exists(entry, existsError) ? resolvedText(entry) : standardized(entry));
        }
    }
    return uniq(list);
}

std::vector<std::string> AgentExecutionPolicy::writeGuardAllowed() const {
    std::vector<Path> places = writableRoots;
    places.push_back(workspace / "output");
    places.push_back(agentCacheDir());
    places.insert(places.end(), writeGuardTempDirectories.begin(), writeGuardTempDirectories.end());
    std::vector<std::string> list;
    for (const Path& place : places)
        list.push_back(KitLinker::physical(place));
    return uniq(list);
}

void AgentExecutionPolicy::prepareAgentCache() const {
    std::error_code ec;
    fs::create_directories(agentCacheDir(), ec);
}

} // namespace rediv
