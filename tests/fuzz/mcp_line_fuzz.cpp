// Fuzz target: one input line through the MCP server's line handler with the
// real provider (over a projects folder that does not exist). Any input must
// give a reply or nothing, never a crash.
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "mcp/mcp_stdio_server.h"
#include "mcp/rediv_mcp_tools.h"

using namespace rediv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const RedivMCPTools provider = [] {
        RedivPaths paths;
        paths.kitRoot = "/nonexistent/rediv-fuzz/kit";
        paths.dataRoot = "/nonexistent/rediv-fuzz/data";
        return RedivMCPTools::make({"rediv-core", "--projects-dir", "/nonexistent/rediv-fuzz/projects"},
                                   {{"HOME", "/nonexistent/rediv-fuzz"}, {"REDIV_RUN_DIR", "/nonexistent/rediv-fuzz/run"}},
                                   paths);
    }();
    static const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    static MCPStdioServer server(provider, "dizezov", "0.0.0-dev", sink);
    const std::string line(reinterpret_cast<const char*>(data), size);
    if (std::optional<MCPJSON> reply = server.handleLine(line))
        server.send(*reply);
    return 0;
}
