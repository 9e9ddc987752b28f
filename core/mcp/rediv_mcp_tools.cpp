#include "mcp/rediv_mcp_tools.h"

#include <cstdlib>

#include "base/decimal_text.h"
#include "platform/app_folders.h"
#include "runtime/live_endpoint.h"
#include "runtime/runtime_path.h"
#include "mcp/mcp_tool_args.h"
#include "mcp/project_read_tools.h"
#include "mcp/read_tool_definitions.h"
#include "mcp/sound_lengths.h"
#include "mcp/sound_read_tools.h"
#include "mcp/sound_report_tool.h"
#include "mcp/status_tool.h"
#include "mcp/timeline_tool.h"
#include "mcp/tool_catalogue.h"
#include "mcp/transcript_tool.h"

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

// The read tools whose real handlers are built; only those are listed and called.
bool hasReadHandler(std::string_view name) {
    return name == "rediv_status" || name == "list_projects" || name == "get_project" || name == "get_timeline" ||
           name == "get_sound_report" || name == "list_sounds" || name == "get_transcript";
}

using ProjectOrFailure = std::variant<ReadOnlyProject, MCPToolResult>;

// A required project_id: a non-text is a protocol error, absent or empty too;
// a project that cannot be loaded is an error result.
MCPOutcome<ProjectOrFailure> requiredProject(const RedivMCPTools& tools, const RedivMCPTools::Args& args) {
    MCPOutcome<std::optional<std::string>> id = MCPToolArgs::optionalString(args, "project_id");
    if (!id.ok())
        return id.protocolError();
    if (!id.value() || id.value()->empty())
        return MCPError::invalidParams("project_id is required");
    auto loaded = ProjectReadTools::readProject(tools.projectsDir, *id.value());
    if (auto* failure = std::get_if<std::string>(&loaded))
        return ProjectOrFailure(MCPToolResult::failure(*failure));
    return ProjectOrFailure(std::get<ReadOnlyProject>(std::move(loaded)));
}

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
    return make(args, environment, KitLocator::current());
}

RedivMCPTools RedivMCPTools::make(const std::vector<std::string>& args, const Environment& environment,
                                  const RedivPaths& paths) {
    RedivMCPTools tools;
    tools.environment = environment;
    tools.home = envValue(environment, "HOME").value_or("/");
    const std::filesystem::path appData = AppFolders::data(environment, tools.home, HostPlatforms::current());
    tools.kitRoot = paths.kitRoot;
    if (auto dir = flagValue(args, "--projects-dir"))
        tools.projectsDir = *dir;
    else if (auto env = envValue(environment, "REDIV_MCP_PROJECTS_DIR"))
        tools.projectsDir = *env;
    else
        tools.projectsDir = paths.projectsDir();
    tools.runDir = RedivLiveEndpoint::runDir(environment);
    if (auto it = environment.find("REDIV_LIVE_PROBE_TIMEOUT"); it != environment.end())
        tools.liveProbeTimeout = wholeDecimal(it->second).value_or(tools.liveProbeTimeout);
    if (auto it = environment.find("REDIV_LIVE_RETRY_TIMEOUT"); it != environment.end())
        tools.liveRetryTimeout = wholeDecimal(it->second).value_or(tools.liveRetryTimeout);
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

MCPOutcome<MCPToolResult> RedivMCPTools::dispatch(const std::string& tool, const Args& args) const {
    if (tool == "rediv_status") {
        StatusTool::Setting setting{serverVersion, kitRoot,          projectsDir, runDir,
                                    liveProbeTimeout, home, environment};
        return MCPToolResult::fromJSON(StatusTool::status(setting));
    }
    if (tool == "list_projects") {
        MCPOutcome<std::optional<std::int64_t>> limit = MCPToolArgs::optionalInt(args, "limit");
        if (!limit.ok())
            return limit.protocolError();
        if (limit.value() && *limit.value() <= 0)
            return MCPError::invalidParams("limit must be > 0");
        MCPOutcome<std::optional<std::string>> query = MCPToolArgs::optionalString(args, "query");
        if (!query.ok())
            return query.protocolError();
        return MCPToolResult::fromJSON(
            ProjectReadTools::listProjects(projectsDir, limit.value().value_or(50), query.value()));
    }
    if (tool == "get_project") {
        MCPOutcome<ProjectOrFailure> project = requiredProject(*this, args);
        if (!project.ok())
            return project.protocolError();
        if (auto* failure = std::get_if<MCPToolResult>(&project.value()))
            return *failure;
        return MCPToolResult::fromJSON(ProjectReadTools::getProject(std::get<ReadOnlyProject>(project.value())));
    }
    if (tool == "get_timeline") {
        MCPOutcome<std::optional<std::string>> format = MCPToolArgs::optionalString(args, "format", {"brief", "json"});
        if (!format.ok())
            return format.protocolError();
        MCPOutcome<std::optional<std::string>> which = MCPToolArgs::optionalString(args, "which", {"current", "main"});
        if (!which.ok())
            return which.protocolError();
        MCPOutcome<ProjectOrFailure> project = requiredProject(*this, args);
        if (!project.ok())
            return project.protocolError();
        if (auto* failure = std::get_if<MCPToolResult>(&project.value()))
            return *failure;
        return TimelineTool::getTimeline(std::get<ReadOnlyProject>(project.value()), format.value().value_or("brief"),
                                         which.value().value_or("current"));
    }
    if (tool == "get_sound_report") {
        MCPOutcome<std::optional<std::string>> format = MCPToolArgs::optionalString(args, "format", {"text", "json"});
        if (!format.ok())
            return format.protocolError();
        MCPOutcome<ProjectOrFailure> project = requiredProject(*this, args);
        if (!project.ok())
            return project.protocolError();
        if (auto* failure = std::get_if<MCPToolResult>(&project.value()))
            return *failure;
        return SoundReportTool::getSoundReport(std::get<ReadOnlyProject>(project.value()),
                                               format.value().value_or("text"), RuntimePath::which("ffmpeg"),
                                               RuntimePath::which("ffprobe"));
    }
    if (tool == "list_sounds") {
        MCPOutcome<std::optional<std::string>> kind =
            MCPToolArgs::optionalString(args, "kind", {"sfx", "music", "all"});
        if (!kind.ok())
            return kind.protocolError();
        MCPOutcome<std::optional<std::string>> id = MCPToolArgs::optionalString(args, "project_id");
        if (!id.ok())
            return id.protocolError();
        std::optional<ReadOnlyProject> project;
        if (id.value() && !id.value()->empty()) {
            auto loaded = ProjectReadTools::readProject(projectsDir, *id.value());
            if (auto* failure = std::get_if<std::string>(&loaded))
                return MCPToolResult::failure(*failure);
            project = std::get<ReadOnlyProject>(std::move(loaded));
        }
        const TimelineDocument* timeline = project && project->file.timeline ? &*project->file.timeline : nullptr;
        SoundLengths* lengths = soundLengths ? soundLengths : &SoundLengths::shared();
        return MCPToolResult::fromJSON(
            SoundReadTools::listSounds(kitRoot, kind.value().value_or("all"), timeline, lengths));
    }
    if (tool == "get_transcript") {
        MCPOutcome<std::optional<std::string>> clip = MCPToolArgs::optionalString(args, "clip");
        if (!clip.ok())
            return clip.protocolError();
        MCPOutcome<std::optional<bool>> timeline =
            MCPToolArgs::optionalBool(args, "timeline", "timeline must be a boolean");
        if (!timeline.ok())
            return timeline.protocolError();
        MCPOutcome<std::optional<std::string>> format = MCPToolArgs::optionalString(args, "format", {"text", "json"});
        if (!format.ok())
            return format.protocolError();
        MCPOutcome<ProjectOrFailure> project = requiredProject(*this, args);
        if (!project.ok())
            return project.protocolError();
        if (auto* failure = std::get_if<MCPToolResult>(&project.value()))
            return *failure;
        const ReadOnlyProject& loaded = std::get<ReadOnlyProject>(project.value());
        TranscriptTool::Request request{loaded.id,
                                        loaded.dir,
                                        ProjectReadTools::timelineCaptions(loaded),
                                        clip.value(),
                                        timeline.value().value_or(!clip.value().has_value()),
                                        format.value().value_or("text")};
        return TranscriptTool::getTranscript(request);
    }
    // Every other name belongs to a handler that is not built yet: the honest
    // answer is the protocol's own for a tool this server does not have.
    return MCPError::invalidParams("Unknown tool: " + tool);
}

// FIXME: the per-project "timeline.brief" resources and their template join
// when the timeline brief exists; only the project list is offered until then.
std::vector<MCPResource> RedivMCPTools::resources() const {
    return {MCPResource{"rediv://projects", "projects", "Dizezov projects, newest first (same as list_projects).",
                        "application/json"}};
}

std::vector<MCPJSON> RedivMCPTools::resourceTemplates() const { return {}; }

std::optional<std::pair<std::string, std::string>> RedivMCPTools::readResource(const std::string& uri) const {
    if (uri != "rediv://projects")
        return std::nullopt;
    const MCPJSON list = ProjectReadTools::listProjects(projectsDir, 200, std::nullopt);
    return std::pair<std::string, std::string>("application/json", MCPJSONOps::pretty(list));
}

std::string RedivMCPTools::instructions() const { return kInstructions; }

} // namespace rediv
