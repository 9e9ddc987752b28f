#include "runtime/dev_log_file.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

#include "runtime/dev_log.h"

namespace rediv {

DevLogFile::DevLogFile(std::filesystem::path directory, bool helper)
    : m_directory(std::move(directory)), m_helper(helper) {}

DevLogFile::~DevLogFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool DevLogFile::open() {
    std::error_code ec;
    std::filesystem::create_directories(m_directory, ec);
    if (ec)
        return false;
    const std::string_view suffix = m_helper ? DevLog::helperLogSuffix : DevLog::appLogSuffix;
    const int keep = m_helper ? DevLog::keepHelperLogs : DevLog::keepLaunches;
    DevLog::prune(m_directory, suffix, keep - 1, false);

    // Created exclusively: a name taken by another process of the same second
    // (or by anything else) is never opened, and a link there is never followed.
    const std::string stamp = DevLog::stamp(std::chrono::system_clock::now());
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const std::string name = stamp + (attempt == 1 ? "" : "-" + std::to_string(attempt)) + std::string(suffix);
        const std::filesystem::path path = m_directory / name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_APPEND, 0644);
        if (fd >= 0) {
            m_fd = fd;
            m_file = path;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

void DevLogFile::write(std::string_view line) {
    if (m_fd < 0 && !open())
        return;
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(m_fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // a write error is ignored
        done += static_cast<std::size_t>(n);
    }
}

} // namespace rediv
