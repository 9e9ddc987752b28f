#include "agents/agent_execution_policy.h"

#include <filesystem>
#include <system_error>

#include "agents/command_guard.h"
#include "base/utf8_repair.h"
#include "runtime/kit_linker.h"

namespace rediv {

namespace AgentFence {
extern const char* const writeGuardScript;
}

namespace fs = std::filesystem;

namespace {

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

std::string ruleForm(std::string_view path) {
    std::string r = AgentExecutionPolicy::rulePath(path);
    if (r.starts_with("/"))
        r.erase(0, 1);
    return r;
}
std::string readRule(std::string_view p) { return "Read(//" + ruleForm(p) + ")"; }
std::string editRule(std::string_view p) { return "Edit(//" + ruleForm(p) + ")"; }
std::string readTree(std::string_view p) { return "Read(//" + ruleForm(p) + "/**)"; }
std::string editTree(std::string_view p) { return "Edit(//" + ruleForm(p) + "/**)"; }

std::string standardized(const fs::path& p) { return standardizedPath(p).string(); }
std::string resolvedText(const fs::path& p) { return KitLinker::realPath(standardizedPath(p)); }

JSONValue textArray(const std::vector<std::string>& list) {
    JSONValue::Array array;
    for (const std::string& text : list)
        array.emplace_back(text);
    return array;
}

// A hook that starts the core itself. Off Windows it runs through the shell so
// that any failure to start or any stray status becomes 2, the only status the
// agent reads as "blocked".
JSONValue coreHook(const std::vector<std::string>& args, HostPlatform platform) {
    JSONValue::Object hook;
    hook.insert_or_assign("type", "command");
    if (platform == HostPlatform::windows) {
        hook.insert_or_assign("command", AgentExecutionPolicy::corePath());
        hook.insert_or_assign("args", textArray(args));
        return hook;
    }
    std::vector<std::string> shellArgs{"-c", "\"$0\" \"$@\" || exit 2", AgentExecutionPolicy::corePath()};
    append(shellArgs, args);
    hook.insert_or_assign("command", "/bin/sh");
    hook.insert_or_assign("args", textArray(shellArgs));
    return hook;
}

bool keptBelow(const std::vector<std::string>& keep, const std::string& folder) {
    for (const std::string& k : keep)
        if (k == folder || k.starts_with(folder + "/"))
            return true;
    return false;
}

std::vector<std::string> hiddenPaths(const AgentExecutionPolicy& policy) {
    std::vector<std::string> list = policy.secretFiles();
    list.push_back(policy.grantsDirectory());
    append(list, policy.privateReadPaths());
    return AgentExecutionPolicy::uniq(list);
}

} // namespace

const std::vector<std::string>& AgentExecutionPolicy::deniedCommands() {
    static const std::vector<std::string> names = {"rm",   "rmdir", "unlink",   "shred",            "srm",
                                                   "trash", "sudo", "git push", "git reset --hard", "git clean"};
    return names;
}

const std::vector<std::string>& AgentExecutionPolicy::paidHosts() {
    static const std::vector<std::string> hosts = {"elevenlabs.io",
                                                   "*.elevenlabs.io",
                                                   "api.openai.com",
                                                   "generativelanguage.googleapis.com",
                                                   "aiplatform.googleapis.com",
                                                   "api.x.ai",
                                                   "openrouter.ai",
                                                   "*.openrouter.ai"};
    return hosts;
}

const std::vector<std::string>& AgentExecutionPolicy::homeFencedFolders() {
    static const std::vector<std::string> names = {
        ".ssh",   ".claude", ".codex",    ".config",  ".local",  ".npm",
        ".npm-global", ".cache", ".do40", ".cursor", ".codeium", ".windsurf",
        ".gemini", "Library/LaunchAgents", "Library/Application Support/Claude", "Library/Python",
        "Library/Application Support/Cursor", "Library/Application Support/Windsurf"};
    return names;
}

std::string AgentExecutionPolicy::shellQuote(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string AgentExecutionPolicy::corePath() {
    std::error_code ec;
    std::string exe = fs::read_symlink("/proc/self/exe", ec).string();
    // A binary replaced while it runs reads "<path> (deleted)"; the new one is
    // at the same path.
    constexpr std::string_view deleted = " (deleted)";
    if (!ec && exe.ends_with(deleted))
        exe.resize(exe.size() - deleted.size());
    if (!ec && !exe.empty())
        return exe;
    std::string cmdline;
    if (FILE* file = std::fopen("/proc/self/cmdline", "rb")) {
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\0')
            cmdline += static_cast<char>(c);
        std::fclose(file);
    }
    return cmdline;
}

std::vector<std::string> AgentExecutionPolicy::homeEditFences() const {
    static const std::vector<std::string> startupFiles = {".zshrc",   ".zprofile",    ".zshenv",   ".zlogin",
                                                          ".bashrc",  ".bash_profile", ".profile", ".gitconfig",
                                                          ".npmrc",   ".claude.json", ".pydistutils.cfg"};
    // "Movies" is the macOS name of the videos folder, "Videos" the Linux one.
    static const std::vector<std::string> userFolders = {"Desktop", "Documents", "Downloads",
                                                         "Pictures", "Music",    "Movies", "Videos"};
    const std::string homeText = standardized(home);
    const std::vector<std::string> keep = keptPlaces();
    std::vector<std::string> rules;
    for (const std::string& name : startupFiles)
        rules.push_back(editRule(homeText + "/" + name));
    for (const std::vector<std::string>* names : {&homeFencedFolders(), &userFolders})
        for (const std::string& name : *names) {
            const std::string folder = homeText + "/" + name;
            if (!keptBelow(keep, folder))
                rules.push_back(editTree(folder));
        }
    return rules;
}

std::vector<std::string> AgentExecutionPolicy::claudeDenyRules() const {
    std::vector<std::string> rules;
    for (const std::string& name : deniedCommands())
        rules.push_back("Bash(" + name + ":*)");
    rules.push_back("Bash(*security*)");
    for (const std::string& path : secretFiles()) {
        rules.push_back(readRule(path));
        rules.push_back(editRule(path));
    }
    append(rules, {"Read(//**/.env)", "Read(//**/.env.*)", "Edit(//**/.env)", "Edit(//**/.env.*)"});
    rules.push_back(readTree(grantsDirectory()));
    rules.push_back(editTree(grantsDirectory()));
    for (const std::string& path : privateReadPaths()) {
        rules.push_back(readRule(path));
        rules.push_back(readTree(path));
    }
    append(rules, {"WebFetch", "WebSearch"});
    for (const Path& folder : readOnlyDirectories())
        for (const std::string& text : uniq({standardized(folder), resolvedText(folder)}))
            rules.push_back(editTree(text));
    for (const Path& file : readOnlyFiles())
        for (const std::string& text : uniq({standardized(file), resolvedText(file)})) {
            rules.push_back(editRule(text));
            rules.push_back(editTree(text));
        }
    std::vector<std::string> fenced = fencedWritePaths();
    const std::vector<std::string> allowed = allowedWritePaths();
    for (const std::string& target : skillLinkTargets())
        append(fenced, fence(target, allowed));
    for (const std::string& path : fenced) {
        rules.push_back(editRule(path));
        rules.push_back(editTree(path));
    }
    append(rules, homeEditFences());
    return uniq(rules);
}

std::string AgentExecutionPolicy::writeGuardCommand() const {
    std::string command = "/usr/bin/perl -e " + shellQuote(AgentFence::writeGuardScript) + " --";
    for (const std::string& folder : writeGuardAllowed())
        command += " " + shellQuote(folder);
    return command + " || exit 2";
}

JSONValue AgentExecutionPolicy::writeGuardHook() const {
    if (platform == HostPlatform::windows) {
        std::vector<std::string> args{"--write-guard"};
        append(args, writeGuardAllowed());
        return coreHook(args, platform);
    }
    JSONValue::Object hook;
    hook.insert_or_assign("type", "command");
    hook.insert_or_assign("command", writeGuardCommand());
    return hook;
}

CommandGuardConfig AgentExecutionPolicy::commandGuardConfig() const {
    CommandGuardConfig config;
    std::vector<std::string> write = writeGuardAllowed();
    write.push_back(KitLinker::physical(agentCacheDir()));
    config.write = uniq(write);
    config.secret = hiddenPaths(*this);
    config.hosts = paidHosts();
    config.allowPrefixes = unsandboxedCommands;
    config.allowExact = unsandboxedExactCommands;
    return config;
}

JSONValue AgentExecutionPolicy::commandGuardHook() const {
    Result<std::string> config = writeJSON(commandGuardConfig().toJSON());
    return coreHook({"--command-guard", config ? *config : std::string("{}")}, platform);
}

JSONValue AgentExecutionPolicy::claudeHooks() const {
    JSONValue::Object write;
    write.insert_or_assign("matcher", "Write|Edit|MultiEdit|NotebookEdit");
    write.insert_or_assign("hooks", JSONValue::Array{writeGuardHook()});
    JSONValue::Array entries{JSONValue(std::move(write))};
    if (platform == HostPlatform::windows) {
        JSONValue::Object command;
        command.insert_or_assign("matcher", "Bash|PowerShell");
        command.insert_or_assign("hooks", JSONValue::Array{commandGuardHook()});
        entries.emplace_back(std::move(command));
    }
    JSONValue::Object hooks;
    hooks.insert_or_assign("PreToolUse", std::move(entries));
    return hooks;
}

JSONValue AgentExecutionPolicy::claudeSandbox() const {
    std::vector<std::string> excluded;
    for (const std::string& command : unsandboxedCommands)
        excluded.push_back(command + ":*");
    append(excluded, unsandboxedExactCommands);

    std::vector<std::string> denyWrite = secretFiles();
    denyWrite.push_back(grantsDirectory());
    append(denyWrite, readOnlyPaths());
    append(denyWrite, fencedWritePaths());
    std::vector<std::string> allowWrite = writableRootPaths();
    allowWrite.push_back(KitLinker::physical(agentCacheDir()));

    JSONValue::Object filesystem;
    filesystem.insert_or_assign("denyRead", textArray(hiddenPaths(*this)));
    filesystem.insert_or_assign("denyWrite", textArray(uniq(denyWrite)));
    filesystem.insert_or_assign("allowWrite", textArray(uniq(allowWrite)));

    JSONValue::Object network;
    network.insert_or_assign("allowedDomains", JSONValue::array());
    network.insert_or_assign("strictAllowlist", true);
    network.insert_or_assign("deniedDomains", textArray(paidHosts()));

    JSONValue::Array envVars;
    std::vector<std::string> names = providerKeyNames();
    names.emplace_back(grantTokenVar);
    for (const std::string& name : names) {
        JSONValue::Object entry;
        entry.insert_or_assign("name", name);
        entry.insert_or_assign("mode", "deny");
        envVars.emplace_back(std::move(entry));
    }
    JSONValue::Object credentials;
    credentials.insert_or_assign("envVars", std::move(envVars));

    JSONValue::Object sandbox;
    sandbox.insert_or_assign("enabled", true);
    sandbox.insert_or_assign("failIfUnavailable", true);
    sandbox.insert_or_assign("allowUnsandboxedCommands", false);
    sandbox.insert_or_assign("autoAllowBashIfSandboxed", true);
    sandbox.insert_or_assign("excludedCommands", textArray(excluded));
    sandbox.insert_or_assign("filesystem", std::move(filesystem));
    sandbox.insert_or_assign("network", std::move(network));
    sandbox.insert_or_assign("credentials", std::move(credentials));
    return sandbox;
}

JSONValue AgentExecutionPolicy::claudeSettings() const {
    JSONValue::Object permissions;
    permissions.insert_or_assign("deny", textArray(claudeDenyRules()));
    JSONValue::Object settings;
    settings.insert_or_assign("autoMemoryEnabled", false);
    settings.insert_or_assign("permissions", std::move(permissions));
    settings.insert_or_assign("hooks", claudeHooks());
    if (sandboxEnabled && platform != HostPlatform::windows)
        settings.insert_or_assign("sandbox", claudeSandbox());
    return settings;
}

Result<std::string> AgentExecutionPolicy::claudeSettingsJSON() const {
    Result<std::string> text = writeJSON(claudeSettings());
    if (!text)
        return Error::internal("เตรียมกฎกันของ AI ไม่ได้: " + text.error().message);
    return repairUTF8(*text);
}

std::optional<std::vector<std::string>> AgentExecutionPolicy::assetServerArguments() const {
    if (!assetServerBinary)
        return std::nullopt;
    std::vector<std::string> args{"--mcp-assets", "--kit", KitLinker::physical(workspace)};
    for (const std::string& root : writableRootPaths()) {
        args.push_back("--root");
        args.push_back(root);
    }
    return args;
}

Result<std::optional<std::string>> AgentExecutionPolicy::claudeMCPConfigJSON() const {
    std::optional<std::vector<std::string>> args = assetServerArguments();
    if (!args)
        return std::optional<std::string>();
    JSONValue::Object server;
    server.insert_or_assign("command", *assetServerBinary);
    server.insert_or_assign("args", textArray(*args));
    JSONValue::Object servers;
    servers.insert_or_assign("dizezov_assets", std::move(server));
    JSONValue::Object document;
    document.insert_or_assign("mcpServers", std::move(servers));
    Result<std::string> text = writeJSON(document);
    if (!text)
        return Error::internal("เตรียมเครื่องมือของ AI ไม่ได้: " + text.error().message);
    return std::optional<std::string>(repairUTF8(*text));
}

Result<std::vector<std::string>> AgentExecutionPolicy::claudeArguments() const {
    Result<std::string> settings = claudeSettingsJSON();
    if (!settings)
        return settings.error();
    Result<std::optional<std::string>> mcp = claudeMCPConfigJSON();
    if (!mcp)
        return mcp.error();
    std::vector<std::string> args{"--setting-sources", "project,local", "--strict-mcp-config", "--settings",
                                  *settings};
    if (*mcp) {
        args.push_back("--mcp-config");
        args.push_back(**mcp);
    }
    return args;
}

} // namespace rediv
