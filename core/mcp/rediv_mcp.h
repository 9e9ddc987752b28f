#pragma once

#include <string>
#include <vector>

namespace rediv {

// The core's default mode: the MCP server on standard input and output.
namespace RedivMCP {

inline constexpr const char* serverName = "dizezov";

// Serves until standard input ends and the work in flight is done, then gives
// the exit status 0. `version` is the build's version text ("0.0.0-dev" when
// empty). Standard input and output carry the protocol from here on: they are
// marked close-on-exec so no child process inherits them, and SIGPIPE is
// ignored so a closed reader cannot kill the server.
int runStdio(const std::vector<std::string>& args, const std::string& version);

} // namespace RedivMCP

} // namespace rediv
