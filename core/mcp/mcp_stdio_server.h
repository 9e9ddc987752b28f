#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "mcp/mcp_provider.h"
#include "mcp/mcp_work_queue.h"

namespace rediv {

struct MCPResumeState;

// The Model Context Protocol server over a pair of descriptors (standard input
// and output): JSON-RPC 2.0, one message a line each way.
//
// Threads: `run()` reads and frames lines on the caller's thread and marks
// cancelled request ids at once; every line is then handled on one serial
// queue ("rediv.mcp.reqs"), strictly in arrival order. Output lines are written
// whole under one lock, from the queue and from any thread a tool uses.
class MCPStdioServer {
public:
    MCPStdioServer(const MCPProvider& provider, std::string name, std::string version, int outputFD);
    ~MCPStdioServer();
    MCPStdioServer(const MCPStdioServer&) = delete;
    MCPStdioServer& operator=(const MCPStdioServer&) = delete;

    // Restores a handed-over session; call before `run()`.
    void resume(const MCPResumeState& state);
    // Serves until `inputFD` ends (or fails to read), finishes every queued
    // line, logs, and returns.
    void run(int inputFD);
    // The reply to one line, or nothing. Runs on the queue.
    std::optional<MCPJSON> handleLine(const std::string& line);
    // Writes one value as one line. Any thread.
    void send(const MCPJSON& value);

    const std::string& protocolVersion() const { return m_protocolVersion; }
    bool initialized() const { return m_initialized; }
    bool negotiated() const { return m_negotiated; }
    const std::optional<std::string>& clientName() const { return m_clientName; }

    // What tool contexts reach after the server has gone: nothing.
    struct Shared {
        int outputFD = -1;
        bool alive = true;
        std::mutex writeLock;
        std::mutex cancelLock;
        std::set<std::string> cancelled; // line() of every cancelled request id
    };

private:
    void dispatchLine(const std::string& line);
    void noteCancellation(const std::string& line);
    std::optional<MCPJSON> handleMessage(const MCPJSON& value);
    MCPOutcome<MCPJSON> dispatch(const std::string& method, const MCPJSON::Object& params, const MCPJSON& id);
    MCPJSON initialize(const MCPJSON::Object& params);
    MCPOutcome<MCPJSON> callTool(const MCPJSON::Object& params, const MCPJSON& id);
    MCPOutcome<MCPJSON> readResource(const MCPJSON::Object& params);

    const MCPProvider& m_provider;
    std::string m_serverName;
    std::string m_serverVersion;
    // Session fields: written on the queue (or by resume before run), read on it.
    std::string m_protocolVersion;
    bool m_initialized = false;
    bool m_negotiated = false;
    std::optional<std::string> m_clientName;
    std::optional<std::string> m_clientVersion;
    std::optional<MCPJSON> m_clientCapabilities;
    std::string m_carried;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<MCPWorkQueue> m_work;
};

} // namespace rediv
