#include "platform/file_util.h"

#include <cerrno>
#include <string>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rediv {

namespace fs = std::filesystem;

namespace {

Result<void> writeAllAndSync(int fd, std::string_view bytes, const fs::path& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Error::fromErrno("write", path.string(), errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0)
        return Error::fromErrno("fsync", path.string(), errno);
    return {};
}

} // namespace

bool writeAllBytes(int fd, std::string_view bytes) {
    if (fd < 0)
        return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A descriptor set non-blocking by whoever shares it: wait until it
        // takes more rather than lose the rest.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitForDescriptor(fd, POLLOUT))
                return false;
            continue;
        }
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool waitForDescriptor(int fd, short events) {
    struct pollfd entry {fd, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0 && (entry.revents & POLLNVAL) == 0;
    }
}

Result<int> openRegularFile(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Error::fromErrno("open", path.string(), errno);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        int saved = errno;
        ::close(fd);
        return Error::fromErrno("stat", path.string(), saved);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Error::io("read " + path.string() + ": not a regular file");
    }
    // A regular file never blocks; plain reads from here on.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

Result<std::string> readFileBytes(const fs::path& path, std::size_t limit) {
    Result<int> opened = openRegularFile(path);
    if (!opened)
        return opened.error();
    const int fd = *opened;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int saved = errno;
            ::close(fd);
            return Error::fromErrno("read", path.string(), saved);
        }
        if (n == 0)
            break;
        if (static_cast<std::size_t>(n) > limit - bytes.size()) {
            ::close(fd);
            return Error::io("read " + path.string() + ": larger than " + std::to_string(limit) + " bytes");
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

Result<void> createFileExclusively(const fs::path& path, std::string_view bytes, unsigned mode) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return Error::fromErrno("create", path.string(), errno);
    // The umask may have taken bits away; the caller's mode is what it asked for.
    ::fchmod(fd, mode);
    Result<void> written = writeAllAndSync(fd, bytes, path);
    ::close(fd);
    if (!written) {
        ::unlink(path.c_str());
        return written.error();
    }
    return {};
}

Result<void> walkTree(const fs::path& root, const std::function<void(const fs::directory_entry&)>& visit) {
    std::vector<fs::path> pending{root};
    bool first = true;
    while (!pending.empty()) {
        const fs::path folder = std::move(pending.back());
        pending.pop_back();
        std::error_code error;
        fs::directory_iterator it(folder, error);
        if (error && first)
            return Error::fromErrno("list", folder.string(), error.value());
        first = false;
        std::vector<fs::path> below;
        for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
            visit(*it);
            std::error_code kind;
            if (it->is_directory(kind) && !it->is_symlink(kind))
                below.push_back(it->path());
        }
        // Depth first, in listing order.
        pending.insert(pending.end(), below.rbegin(), below.rend());
    }
    return {};
}

bool pathExists(const fs::path& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool isDirectory(const fs::path& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isRegularFile(const fs::path& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string_view trimBlanks(std::string_view text) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

std::string_view trimWhitespace(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\r\v\f";
    std::size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string_view::npos)
        return {};
    std::size_t end = text.find_last_not_of(blanks);
    return text.substr(begin, end - begin + 1);
}

} // namespace rediv
