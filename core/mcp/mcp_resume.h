#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mcp/mcp_json.h"

namespace rediv {

// Which file an executable path names, to tell a replaced binary.
struct ExecutableIdentity {
    std::int64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;

    // Nothing for a missing path or anything but a regular file.
    static std::optional<ExecutableIdentity> of(const std::string& path);
    // "inode 12 · 345 bytes · mtime 2025-06-18 08:30:00 +0000"
    std::string description() const;
    MCPJSON json() const;
    static std::optional<ExecutableIdentity> fromJSON(const MCPJSON& value);

    friend bool operator==(const ExecutableIdentity&, const ExecutableIdentity&) = default;
};

// What one server process hands to the next in REDIV_MCP_RESUME, so that the
// session goes on without a new initialize.
struct MCPResumeState {
    static constexpr const char* envKey = "REDIV_MCP_RESUME";

    bool negotiated = false;
    bool initialized = false;
    std::string protocolVersion;
    std::optional<std::string> clientName;
    std::optional<std::string> clientVersion;
    std::optional<MCPJSON> clientCapabilities;
    std::string fromVersion;
    std::optional<ExecutableIdentity> identity;
    std::vector<double> reexecTimes;
    std::string pending; // Base64 of input read but not yet handled

    // Reads and clears REDIV_MCP_RESUME (so no child inherits it); nothing when
    // absent, and nothing plus an error log line when unreadable.
    static std::optional<MCPResumeState> take();
    std::optional<std::string> encoded() const;
    static std::optional<MCPResumeState> decode(std::string_view text);
    // The bytes of `pending`; no bytes when it is not valid Base64.
    std::string pendingData() const;
};

// The watcher for a replaced executable. It stays inert: this server never
// re-executes a file found at its own path (that would run unchecked code), so
// `live` gives no watcher and a session only ever resumes on the receiving side.
class MCPSelfUpdate {
public:
    enum class Check { Wait, Changed, Same };

    static MCPSelfUpdate* live();
    Check check() const { return Check::Same; }
    // Refuses always; gives the reason.
    std::string swap() const;
};

} // namespace rediv
