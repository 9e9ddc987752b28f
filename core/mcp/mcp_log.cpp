#include "mcp/mcp_log.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

#include "platform/file_util.h"

namespace rediv::MCPLog {
namespace {

std::mutex& lock() {
    static std::mutex mutex;
    return mutex;
}

bool quiet() {
    static const bool value = [] {
        const char* env = std::getenv("REDIV_MCP_QUIET");
        return env && std::string_view(env) == "1";
    }();
    return value;
}

// Opened once, on the first line written; -1 when there is no copy.
int logFile() {
    static const int fd = [] {
        const char* path = std::getenv("REDIV_MCP_LOG_FILE");
        if (!path || !*path)
            return -1;
        // O_APPEND moves to the end before every write, so lines stay appended
        // even when another process writes the same file.
        return ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }();
    return fd;
}

} // namespace

std::string formatLine(std::string_view level, std::string_view message) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::string line = "[dizezov-mcp ";
    line += stamp;
    line += ' ';
    line += level;
    line += "] ";
    line += message;
    line += '\n';
    return line;
}

void write(std::string_view level, std::string_view message) {
    const std::string line = formatLine(level, message);
    std::lock_guard guard(lock());
    writeAllBytes(STDERR_FILENO, line);
    if (const int fd = logFile(); fd >= 0)
        writeAllBytes(fd, line);
}

void info(std::string_view message) {
    if (quiet())
        return;
    write("info", message);
}

void error(std::string_view message) { write("error", message); }

} // namespace rediv::MCPLog
