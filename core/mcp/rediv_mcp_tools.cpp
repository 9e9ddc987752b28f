#include "mcp/rediv_mcp_tools.h"

#include <cstdlib>

#include "mcp/read_tool_definitions.h"
#include "mcp/tool_catalogue.h"

extern char** environ;

namespace rediv {
namespace {

constexpr const char* kInstructions =
#include "mcp/instructions.inc"
    ;

std::optional<std::string> flagValue(const std::vector<std::string>& args, std::string_view flag) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != flag)
            continue;
        if (i + 1 < args.size())
            return args[i + 1];
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> envValue(const RedivMCPTools::Environment& env, const std::string& key) {
    auto it = env.find(key);
    if (it == env.end() || it->second.empty())
        return std::nullopt;
    return it->second;
}

// The whole text as a decimal number, or nothing.
std::optional<double> decimal(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

// Whether a read tool's real handler is built; only those are listed and called.
bool hasReadHandler(std::string_view) { return false; }

} // namespace

RedivMCPTools::Environment RedivMCPTools::processEnvironment() {
    Environment env;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text = *entry;
        const std::size_t eq = text.find('=');
        if (eq == std::string_view::npos)
            continue;
        env.emplace(std::string(text.substr(0, eq)), std::string(text.substr(eq + 1)));
    }
    return env;
}

RedivMCPTools RedivMCPTools::make(const std::vector<std::string>& args, const Environment& environment) {
    RedivMCPTools tools;
    tools.home = envValue(environment, "HOME").value_or("/");
    const std::filesystem::path appData = tools.home / "AppData/Local/Dizezov";
    if (auto dir = flagValue(args, "--projects-dir"))
        tools.projectsDir = *dir;
    else if (auto env = envValue(environment, "REDIV_MCP_PROJECTS_DIR"))
        tools.projectsDir = *env;
    tools.runDir = envValue(environment, "REDIV_RUN_DIR").value_or((appData / "run").string());
    if (auto it = environment.find("REDIV_LIVE_PROBE_TIMEOUT"); it != environment.end())
        tools.liveProbeTimeout = decimal(it->second).value_or(tools.liveProbeTimeout);
    if (auto it = environment.find("REDIV_LIVE_RETRY_TIMEOUT"); it != environment.end())
        tools.liveRetryTimeout = decimal(it->second).value_or(tools.liveRetryTimeout);
    if (auto dir = flagValue(args, "--my-templates-dir"))
        tools.myTemplatesDir = *dir;
    else
        tools.myTemplatesDir = envValue(environment, "REDIV_MY_TEMPLATES_DIR").value_or((appData / "My Templates").string());
    if (auto dir = flagValue(args, "--layouts-dir"))
        tools.layoutsDir = *dir;
    else
        tools.layoutsDir = envValue(environment, "REDIV_LAYOUTS_DIR").value_or((appData / "Layouts").string());
    if (auto dir = flagValue(args, "--word-sets-dir"))
        tools.wordSetsRoot = *dir;
    else if (auto env = envValue(environment, "REDIV_WORD_SETS_DIR"))
        tools.wordSetsRoot = *env;
    tools.learnedRecipesSuite = envValue(environment, "REDIV_LEARNED_RECIPES_SUITE");
    auto appCore = environment.find("DIZEZOV_APP_CORE");
    tools.isWindowsAppCore = appCore != environment.end() && appCore->second == "1";
    return tools;
}

std::vector<MCPTool> RedivMCPTools::tools() const {
    std::vector<MCPTool> listed;
    for (const ToolCatalogueEntry& entry : toolCatalogue()) {
        if (entry.owner != ToolOwner::ReadTools || !hasReadHandler(entry.name))
            continue;
        if (std::optional<MCPTool> tool = readToolDefinition(entry.name))
            listed.push_back(std::move(*tool));
    }
    return listed;
}

MCPOutcome<MCPToolResult> RedivMCPTools::call(const std::string& tool, const Args& arguments,
                                              const MCPCallContext&) const {
    // The motion and write tools take the request's context; none of them is
    // served by this build yet, so every name goes through the dispatcher.
    return dispatch(tool, arguments);
}

MCPOutcome<MCPToolResult> RedivMCPTools::dispatch(const std::string& tool, const Args&) const {
    return MCPError::invalidParams("Unknown tool: " + tool);
}

std::vector<MCPResource> RedivMCPTools::resources() const { return {}; }

std::vector<MCPJSON> RedivMCPTools::resourceTemplates() const { return {}; }

std::optional<std::pair<std::string, std::string>> RedivMCPTools::readResource(const std::string&) const {
    return std::nullopt;
}

std::string RedivMCPTools::instructions() const { return kInstructions; }

std::optional<std::string> RedivMCPTools::invalidProjectID(std::string_view id) {
    bool control = false;
    for (unsigned char c : id)
        control = control || c < 0x20 || c == 0x7F;
    if (id.empty() || control || id.find('/') != std::string_view::npos ||
        id.find('\\') != std::string_view::npos || id == "." || id == ".." || id.starts_with("."))
        return "project_id ไม่ถูกต้อง: " + std::string(id);
    return std::nullopt;
}

} // namespace rediv
