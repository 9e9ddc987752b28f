#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "runtime/live_endpoint.h"
#include "mcp/mcp_protocol.h"

namespace rediv {

// The client side of the running desktop app's live door. On this platform the
// door is the Unix domain socket named by "socket" in the run folder's
// "live.json"; one connection carries one JSON-RPC request line and one reply
// line.
struct RedivLiveClient {
    RedivLiveEndpoint::Info info;
    std::filesystem::path runDir;

    struct LiveError {
        enum class Kind { connect, io, remote, notRunning };
        Kind kind = Kind::io;
        std::string detail;  // connect, io
        MCPError remote;     // remote
        // Thai text shown to callers.
        std::string description() const;
    };

    // {"id":1,"jsonrpc":"2.0","method":…,"params":…[,"token":…]} on one line,
    // without the line end; "null" when it cannot be written.
    static std::string requestLine(std::string_view method, const MCPJSON::Object& params,
                                   const std::optional<std::string>& token);
    // Sends `payload` to the socket and gives the reply's first line. The
    // time-out bounds each wait for writing and for reading, not the exchange.
    static std::variant<std::string, LiveError> socketExchange(const std::string& socket, std::string_view payload,
                                                               double timeout);
    // The text before the first line feed (invalid UTF-8 replaced), or nothing.
    static std::optional<std::string> firstLine(std::string_view bytes);
    // The reply's "result" (null when absent); an "error" member gives a remote
    // error; a line that is not JSON gives its reader's error text.
    static std::variant<MCPJSON, LiveError, std::string> parseReply(std::string_view line);
};

// Whether the desktop app runs and answers, and which project it has open.
struct RedivLiveProbe {
    enum class AppState { running, notRunning, stale, unresponsive };

    AppState state = AppState::notRunning;
    std::optional<RedivLiveEndpoint::Info> info;
    std::optional<RedivLiveClient> client;
    std::optional<std::string> openProjectID;
    std::optional<std::string> error;

    // Reads "live.json"; a live pid is asked "live.status" (one more attempt
    // with a freshly read file after a connect failure and a short pause).
    // Never fails.
    static RedivLiveProbe probe(const std::filesystem::path& runDir, double timeout);
    // "appRunning", "appState", "liveReachable", and "appPid", "appOpenProject",
    // "appNote" where they apply.
    MCPJSON json() const;
};

std::string_view rawValue(RedivLiveProbe::AppState state);

} // namespace rediv
