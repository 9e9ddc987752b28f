#include "app/entry.h"

#include <cstdio>
#include <span>

#include "app/version_mode.h"
#include "mcp/rediv_mcp.h"

namespace rediv {

int runEntry(const std::vector<std::string>& args) {
    if (args.size() >= 2 && args[1] == "--version") {
        const std::string text = BuildCommit::versionOutput(std::span(args));
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return 0;
    }
    // No mode flag ("--mcp" included): the MCP server on standard input and output.
    return RedivMCP::runStdio(args, kBuildVersion);
}

} // namespace rediv
