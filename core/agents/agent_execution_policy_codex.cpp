#include "agents/agent_execution_policy.h"

#include <cstdio>

#include "runtime/kit_linker.h"

namespace rediv {

namespace {

// A value in Codex's configuration syntax: backslashes doubled, quotes and
// control characters escaped, so no path can end the value early.
std::string configValue(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

} // namespace

const std::vector<std::string>& AgentExecutionPolicy::codexDisabledFeatures() {
    static const std::vector<std::string> names = {"apps",
                                                   "plugins",
                                                   "remote_plugin",
                                                   "plugin_discovery_prefetch",
                                                   "skill_mcp_dependency_install",
                                                   "tool_suggest",
                                                   "browser_use",
                                                   "browser_use_external",
                                                   "browser_use_full_cdp_access",
                                                   "in_app_browser",
                                                   "computer_use",
                                                   "image_generation",
                                                   "hooks",
                                                   "multi_agent"};
    return names;
}

std::vector<std::pair<std::string, std::string>> AgentExecutionPolicy::codexFilesystem() const {
    std::vector<std::pair<std::string, std::string>> table = {
        {":minimal", "read"}, {":root", "read"}, {":project_roots", "write"}, {":tmpdir", "write"}};
    std::vector<std::string> writes = writableRootPaths();
    writes.push_back(KitLinker::physical(agentCacheDir()));
    writes = uniq(writes);
    for (const std::string& place : writes)
        table.emplace_back(place, "write");

    std::vector<std::string> inside = writes;
    if (runFolder) {
        inside.push_back(standardizedPath(*runFolder).string());
        inside.push_back(KitLinker::realPath(standardizedPath(*runFolder)));
    }
    std::vector<std::string> readOnly = readOnlyPaths();
    append(readOnly, fencedWritePaths());
    for (const std::string& place : uniq(readOnly)) {
        const bool within = std::any_of(inside.begin(), inside.end(), [&](const std::string& folder) {
            return !folder.empty() && place.starts_with(folder + "/");
        });
        if (within)
            table.emplace_back(place, "read");
    }

    std::vector<std::string> hidden = secretFiles();
    hidden.push_back(grantsDirectory());
    append(hidden, privateReadPaths());
    std::vector<std::string> closed;
    for (const std::string& place : uniq(hidden))
        append(closed, codexHiddenPlaces(place));
    for (const std::string& place : uniq(closed))
        table.emplace_back(place, "none");
    return table;
}

std::vector<std::string> AgentExecutionPolicy::codexHiddenPlaces(const std::string& place) const {
    // On Linux Codex unpacks its sandbox helper into "tmp" of its own home
    // (~/.codex, where the user signed in) and starts every command through
    // it inside the sandbox: that one folder must stay readable. Everything
    // else there (sign-in, history, sessions, settings) stays hidden.
    if (platform != HostPlatform::linux)
        return {place};
    const Path codexHome = standardizedPath(home / ".codex");
    if (place != codexHome.string() && place != KitLinker::realPath(codexHome))
        return {place};
    return fence(place, {place + "/tmp"});
}

std::vector<std::string> AgentExecutionPolicy::codexArguments() const {
    std::vector<std::string> args{"--ignore-user-config", "--ignore-rules", "--ephemeral"};
    for (const std::string& feature : codexDisabledFeatures())
        append(args, {"-c", "features." + feature + "=false"});
    append(args, {"-c", "default_permissions=" + configValue(codexProfile)});
    std::string filesystem;
    for (const auto& [place, access] : codexFilesystem())
        filesystem += (filesystem.empty() ? "" : ",") + configValue(place) + "=" + configValue(access);
    append(args, {"-c", "permissions.dizezov.filesystem={" + filesystem + "}"});
    append(args, {"-c", "permissions.dizezov.network={enabled=false}"});
    append(args, {"-c", "web_search=" + configValue("disabled")});
    append(args, {"-c", "shell_environment_policy.ignore_default_excludes=false"});
    std::string excluded;
    std::vector<std::string> names = providerKeyNames();
    names.emplace_back(grantTokenVar);
    for (const std::string& name : names)
        excluded += (excluded.empty() ? "\"" : ",\"") + name + "\"";
    append(args, {"-c", "shell_environment_policy.exclude=[" + excluded + "]"});
    if (std::optional<std::vector<std::string>> server = assetServerArguments()) {
        const std::string key = "mcp_servers.dizezov_assets";
        append(args, {"-c", key + ".command=" + configValue(*assetServerBinary)});
        std::string list;
        for (const std::string& arg : *server)
            list += (list.empty() ? "" : ",") + configValue(arg);
        append(args, {"-c", key + ".args=[" + list + "]"});
        append(args, {"-c", key + ".tool_timeout_sec=3600"});
    }
    return args;
}

std::string AgentExecutionPolicy::agentNote() const {
    std::string folders;
    std::vector<std::string> places = writableRootPaths();
    places.push_back(KitLinker::physical(workspace / "output"));
    for (const std::string& place : places)
        folders += (folders.empty() ? "\"" : ", \"") + place + "\"";

    std::vector<std::string> lines = {
        "Dizezov runs this turn inside a fence it enforces (not a request):",
        "- No AI provider keys exist in this run, and the paid provider APIs are blocked. Paid generation (image, "
        "video, music, voice, sound effects, cloud speech-to-text) cannot run here; `--confirm-cost` is refused. To "
        "suggest one, write it to the project's `paid-requests.json` (see the task) — the app shows it to the user "
        "with the price, and the user decides.",
        "- Files: write only inside " + folders +
            " and the temp folder. The working folder itself (its CLAUDE.md, doctor.py, skills, settings) and the "
            "app's Kit/Runtime folders are read-only; nothing outside can be deleted.",
        "- `.env` files and key stores cannot be read. Do not try other routes to them. Private folders (~/.ssh, "
        "browser profiles, mail, the AI tools' own folders) are unreadable too.",
        "- There is no network from commands (curl, python, pip, npx: all blocked) and no WebFetch/WebSearch. Never "
        "try to send project content, transcripts or file contents anywhere."};
    if (platform == HostPlatform::windows)
        lines.push_back("- On this Windows machine every shell command is checked before it runs: commands that "
                        "delete, move or rename files, reach the network, name a key file, or write outside the "
                        "folders above are refused. Work with new files instead of deleting or renaming.");
    if (assetServerBinary)
        lines.push_back("- Free stock video, sound effects, music and memes: call the `find_assets` tool (server "
                        "`dizezov_assets`) with type, a short English query and an absolute output_dir inside the "
                        "project. The app downloads them. Read the find-assets skill for how to choose and for "
                        "licences, but do not run its find_assets.py yourself — it cannot reach the network from "
                        "the shell.");
    else
        lines.push_back("- This run cannot download assets. Work with the files already on disk.");
    if (!unsandboxedCommands.empty()) {
        std::string list;
        for (const std::string& command : unsandboxedCommands)
            list += (list.empty() ? "`" : ", `") + command + " …`";
        lines.push_back("- Run these exactly as given, as a single command on its own (no `cd … &&`, no pipes): " +
                        list + ".");
    }
    if (!unsandboxedExactCommands.empty()) {
        std::string list;
        for (const std::string& command : unsandboxedExactCommands)
            list += (list.empty() ? "`" : ", `") + command + "`";
        lines.push_back("- Run these character for character, with no extra arguments, as a single command on its "
                        "own: " +
                        list + ".");
    }
    if (!sandboxEnabled && platform == HostPlatform::macOS)
        lines.push_back("- (The OS sandbox is switched off on this Mac by DIZEZOV_AGENT_SANDBOX=off; the rules above "
                        "still apply.)");
    std::string note;
    for (const std::string& line : lines)
        note += (note.empty() ? "" : "\n") + line;
    return note;
}

} // namespace rediv
