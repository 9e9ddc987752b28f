#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.h"
#include "mcp/mcp_json.h"

namespace rediv {

// The protocol versions this server speaks; the first is the default.
inline constexpr std::string_view kMCPVersionLatest = "2025-06-18";
inline constexpr std::string_view kMCPVersionPrevious = "2025-03-26";

// A JSON-RPC error answer. Providers return it for the client's mistakes; any
// other failure becomes -32603 "Internal error: ..." at the server.
struct MCPError {
    std::int64_t code = 0;
    std::string message;
    std::optional<MCPJSON> data;

    static MCPError methodNotFound(std::string_view method);
    static MCPError invalidParams(std::string message);
    static MCPError invalidRequest(std::string message);
    static MCPError parseError();
    static MCPError internalError(std::string_view failure);

    friend bool operator==(const MCPError&, const MCPError&) = default;
};

// A value, or the protocol error to answer with, or a failure of the work
// itself (answered as an internal error and logged at error level).
template <typename T> class [[nodiscard]] MCPOutcome {
public:
    MCPOutcome(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    MCPOutcome(MCPError error) : m_state(std::in_place_index<1>, std::move(error)) {}
    MCPOutcome(Error failure) : m_state(std::in_place_index<2>, std::move(failure)) {}

    bool ok() const { return m_state.index() == 0; }
    bool isProtocolError() const { return m_state.index() == 1; }
    T& value() { return std::get<0>(m_state); }
    const T& value() const { return std::get<0>(m_state); }
    const MCPError& protocolError() const { return std::get<1>(m_state); }
    const Error& failure() const { return std::get<2>(m_state); }

private:
    std::variant<T, MCPError, Error> m_state;
};

// One incoming request (with an id) or notification (without), validated.
struct JSONRPCMessage {
    std::optional<MCPJSON> id;
    std::string method;
    std::optional<MCPJSON> params;

    static std::variant<JSONRPCMessage, MCPError> decode(const MCPJSON& value);
    static MCPJSON response(const MCPJSON& id, MCPJSON result);
    static MCPJSON errorResponse(const std::optional<MCPJSON>& id, const MCPError& error);
};

// One tool as tools/list shows it.
struct MCPTool {
    std::string name;
    std::string title;
    std::string description;
    MCPJSON inputSchema;
    bool readOnly = false;
    bool destructive = false;

    MCPJSON json(std::string_view version) const;
};

// What a tool call answers. `isError` results are ordinary successful replies
// that tell a failure of the work in their content.
struct MCPToolResult {
    struct Content {
        enum class Kind { Text, ResourceLink, Image };
        Kind kind = Kind::Text;
        std::string text;                    // Text
        std::string uri, name;               // ResourceLink
        std::optional<std::string> mimeType; // ResourceLink (optional), Image
        std::string base64;                  // Image

        static Content makeText(std::string text);
        static Content makeLink(std::string uri, std::string name, std::optional<std::string> mimeType = {});
        static Content makeImage(std::string base64, std::string mimeType);
    };

    std::vector<Content> content;
    std::optional<MCPJSON> structuredContent;
    bool isError = false;

    MCPJSON json(std::string_view version) const;

    // A successful answer carrying a JSON value: pretty text plus the value as
    // structured content.
    static MCPToolResult fromJSON(const MCPJSON& value);
    // One text item.
    static MCPToolResult text(std::string text);
    // One text item with the error flag set, no structured content.
    static MCPToolResult failure(std::string message);
};

// One readable resource.
struct MCPResource {
    std::string uri;
    std::string name;
    std::string description;
    std::string mimeType;
};

} // namespace rediv
