#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <functional>
#include <utility>
#include <variant>

#include "runtime/kit_locator.h"
#include "base/result.h"
#include "mcp/ai_door_support.h"
#include "mcp/mcp_provider.h"
#include "mcp/rediv_live_client.h"

namespace rediv {

// The main MCP server's provider: its settings, built once at start and
// read-only afterwards, the tool catalogue and dispatch, and the resources.
class SoundLengths;
struct RedivProjectFile;

class RedivMCPTools final : public MCPProvider {
public:
    using Environment = std::map<std::string, std::string>;
    using Args = MCPJSON::Object;

    std::filesystem::path kitRoot;
    std::filesystem::path projectsDir;
    std::filesystem::path runDir; // where the desktop app announces live.json
    double liveProbeTimeout = 3.0;
    double liveRetryTimeout = 10.0;
    std::filesystem::path myTemplatesDir;
    std::filesystem::path layoutsDir;
    std::optional<std::filesystem::path> wordSetsRoot;
    std::optional<std::string> learnedRecipesSuite;
    bool liveUnknownGoesHeadless = true;
    // DIZEZOV_APP_CORE is exactly "1": the desktop app's own core, which never
    // talks to the app over the live socket and writes projects directly.
    bool isWindowsAppCore = false;
    std::filesystem::path home;
    std::string serverVersion = "0.0.0-dev";
    Environment environment;
    // Lengths of the sound files; the process-wide cache unless a test sets one.
    SoundLengths* soundLengths = nullptr;

    // Settings from the argument list (a flag's value is the element after its
    // first occurrence), the environment and the kit paths; nothing is checked
    // on disk here.
    static RedivMCPTools make(const std::vector<std::string>& args, const Environment& environment,
                              const RedivPaths& paths);
    // The same with the paths of this process (KitLocator::current()).
    static RedivMCPTools make(const std::vector<std::string>& args, const Environment& environment);
    static Environment processEnvironment();

    std::vector<MCPTool> tools() const override;
    MCPOutcome<MCPToolResult> call(const std::string& tool, const Args& arguments,
                                   const MCPCallContext& context) const override;
    std::vector<MCPResource> resources() const override;
    std::vector<MCPJSON> resourceTemplates() const override;
    std::optional<std::pair<std::string, std::string>> readResource(const std::string& uri) const override;
    std::string instructions() const override;

    // The dispatcher proper: a blank context for the tools that take one.
    MCPOutcome<MCPToolResult> dispatch(const std::string& tool, const Args& arguments) const;

    // Routing of project changes: to the running app over its live socket
    // when it has the project open and answers, else headless under the
    // project lock. The app's own core never uses the live socket.

    // The running app's client: a probe, and one more with the retry time-out
    // when the first finds the app unresponsive.
    std::optional<RedivLiveClient> runningApp() const;
    // The same, only when the app has exactly this project open.
    std::optional<RedivLiveClient> liveClient(std::string_view projectID) const;
    // The app's answer as a result; nothing when the app does not know the
    // method (so the caller writes headless); any other failure is an error result.
    std::optional<MCPToolResult> liveAnswerIfKnown(const RedivLiveClient& client, std::string_view method,
                                                   const Args& params, double timeout) const;
    using LiveFailure = std::variant<RedivLiveClient::LiveError, std::string>;
    static MCPToolResult liveFailure(const LiveFailure& failure, std::string_view method);

    // The change gets the decoded project file to edit in place and answers
    // the message of what it changed, nothing when there is nothing to change,
    // or a refusal or failure (nothing is written then).
    using ChangeAnswer = std::variant<std::optional<std::string>, AIDoorRefusal, Error>;
    using Change = std::function<ChangeAnswer(RedivProjectFile&)>;
    // Lock ("Dizezov MCP"), tolerant read (a file read in part is never
    // written), change, backup, save; the lock is released on every path.
    MCPToolResult writeProjectHeadless(const std::string& projectID, const std::filesystem::path& dir,
                                       const Change& change) const;

    // "project_id" as the write tools read it: a valid id of a folder in the
    // projects folder that holds "project.json".
    MCPOutcome<std::pair<std::string, std::filesystem::path>> projectArg(const Args& args) const;
    // The same, with the missing-argument message of `action` when it is absent.
    MCPOutcome<std::pair<std::string, std::filesystem::path>> projectArg(const Args& args,
                                                                         std::string_view action) const;
};

} // namespace rediv
