#include "mcp/rediv_mcp.h"

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <thread>
#include <unistd.h>

#include "mcp/mcp_log.h"
#include "mcp/mcp_resume.h"
#include "mcp/mcp_stdio_server.h"
#include "mcp/mcp_work_queue.h"
#include "mcp/rediv_mcp_tools.h"

namespace rediv::RedivMCP {
namespace {

void keepFromChildren(int fd) {
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0)
        ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

} // namespace

int runStdio(const std::vector<std::string>& args, const std::string& version) {
    std::signal(SIGPIPE, SIG_IGN);
    keepFromChildren(STDIN_FILENO);
    keepFromChildren(STDOUT_FILENO);

    std::optional<MCPResumeState> resumed = MCPResumeState::take();
    RedivMCPTools provider = RedivMCPTools::make(args, RedivMCPTools::processEnvironment());
    provider.serverVersion = version.empty() ? "0.0.0-dev" : version;
    MCPLog::info("kit " + provider.kitRoot.string() + " · projects " + provider.projectsDir.string());
    MCPStdioServer server(provider, serverName, provider.serverVersion, STDOUT_FILENO);
    if (resumed)
        server.resume(*resumed);
    // The reader runs on a thread of its own; this thread only waits for it.
    std::thread reader([&server] {
        setCurrentThreadName("rediv.mcp.stdin");
        server.run(STDIN_FILENO);
    });
    reader.join();
    return 0;
}

} // namespace rediv::RedivMCP
