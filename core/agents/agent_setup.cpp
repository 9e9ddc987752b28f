#include "agents/agent_setup.h"

#include "base/json_value.h"
#include "platform/file_util.h"

namespace rediv {

namespace fs = std::filesystem;

fs::path AgentSetup::claudeLauncher(const fs::path& home) { return home / ".local/bin/claude"; }

fs::path AgentSetup::npmCommand(std::string_view name, const fs::path& prefix, HostPlatform platform) {
    if (platform == HostPlatform::windows)
        return prefix / (std::string(name) + ".cmd");
    return prefix / "bin" / std::string(name);
}

std::vector<std::string> MachineRules::deniedCommands(const std::optional<fs::path>& cwd) {
    std::vector<std::string> commands;
    if (!cwd)
        return commands;
    for (const char* name : {".claude/settings.local.json", ".claude/settings.json"}) {
        Result<std::string> bytes = readFileBytes(*cwd / name);
        if (!bytes)
            continue;
        Result<JSONValue> json = parseJSON(*bytes);
        const JSONValue* permissions = json && json->isObject() ? json->find("permissions") : nullptr;
        const JSONValue* deny = permissions != nullptr ? permissions->find("deny") : nullptr;
        if (deny == nullptr || !deny->isArray())
            continue;
        for (const JSONValue& rule : deny->asArray()) {
            if (!rule.isString())
                continue;
            const std::string& text = rule.asString();
            if (text.starts_with("Bash(") && text.ends_with(")") && text.size() > 6)
                commands.push_back(text.substr(5, text.size() - 6));
        }
    }
    return commands;
}

std::optional<std::string> MachineRules::systemNote(const std::optional<fs::path>& cwd) {
    const std::vector<std::string> commands = deniedCommands(cwd);
    if (commands.empty())
        return std::nullopt;
    std::string list;
    for (const std::string& command : commands)
        list += (list.empty() ? "" : ", ") + command;
    return "This machine's Claude Code settings deny these shell commands: " + list +
           ". A compound command that contains one of them is refused whole.";
}

} // namespace rediv
