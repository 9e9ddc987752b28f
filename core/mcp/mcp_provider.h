#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mcp/mcp_protocol.h"

namespace rediv {

// What a tool call gets besides its arguments. A default context has no
// progress token, sends nothing and is never cancelled.
struct MCPCallContext {
    std::optional<MCPJSON> progressToken;
    std::function<void(const MCPJSON&)> notify = [](const MCPJSON&) {};
    std::function<bool()> isCancelled = [] { return false; };

    // Sends "notifications/progress" when the client gave a token; values go
    // out unchanged (no rate limit, no check that progress grows). Any thread.
    void progress(double value, std::optional<double> total = std::nullopt,
                  std::optional<std::string> message = std::nullopt) const;
};

// The tools, resources and instructions one server serves.
class MCPProvider {
public:
    virtual ~MCPProvider() = default;

    // In the order tools/list shows them.
    virtual std::vector<MCPTool> tools() const = 0;
    virtual MCPOutcome<MCPToolResult> call(const std::string& tool, const MCPJSON::Object& arguments,
                                           const MCPCallContext& context) const = 0;
    virtual std::vector<MCPResource> resources() const = 0;
    // Each already in the form the client receives.
    virtual std::vector<MCPJSON> resourceTemplates() const = 0;
    // (mimeType, text), or nothing when there is no such resource.
    virtual std::optional<std::pair<std::string, std::string>> readResource(const std::string& uri) const = 0;
    virtual std::string instructions() const = 0;
};

} // namespace rediv
