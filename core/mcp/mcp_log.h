#pragma once

#include <string>
#include <string_view>

namespace rediv {

// The MCP server's own log: one line per call on standard error (standard
// output carries the protocol), each line written with a single write so it
// never interleaves with other writers of standard error (the heartbeat), and
// copied to the file named by REDIV_MCP_LOG_FILE when that can be opened.
// REDIV_MCP_QUIET="1" silences info lines; error lines are always written.
// Any thread may log.
namespace MCPLog {

void info(std::string_view message);
void error(std::string_view message);
void write(std::string_view level, std::string_view message);

// "[dizezov-mcp 2025-06-18T08:30:00Z info] message\n" for the current time.
std::string formatLine(std::string_view level, std::string_view message);

} // namespace MCPLog

} // namespace rediv
