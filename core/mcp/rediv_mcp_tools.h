#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/kit_locator.h"
#include "mcp/mcp_provider.h"

namespace rediv {

// The main MCP server's provider: its settings, built once at start and
// read-only afterwards, the tool catalogue and dispatch, and the resources.
class SoundLengths;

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
};

} // namespace rediv
