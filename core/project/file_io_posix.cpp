#include "project/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace rediv {
namespace {

class SystemFileIO final : public FileIO {
public:
    Result<int> createNew(const std::filesystem::path& path) override {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return Error::fromErrno("open", path.string(), errno);
        return fd;
    }

    Result<void> writeAll(int fd, std::string_view bytes, const std::filesystem::path& path) override {
        while (!bytes.empty()) {
            ssize_t n = ::write(fd, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return Error::fromErrno("write", path.string(), errno);
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return {};
    }

    Result<void> sync(int fd, const std::filesystem::path& path) override {
        if (::fsync(fd) != 0)
            return Error::fromErrno("fsync", path.string(), errno);
        return {};
    }

    Result<void> close(int fd, const std::filesystem::path& path) override {
        // Linux releases the descriptor even when close reports an error, so
        // it is never retried; the error still fails the write.
        if (::close(fd) != 0 && errno != EINTR)
            return Error::fromErrno("close", path.string(), errno);
        return {};
    }

    Result<void> rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0)
            return Error::fromErrno("rename", to.string(), errno);
        return {};
    }

    Result<void> link(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (::link(from.c_str(), to.c_str()) != 0)
            return Error::fromErrno("link", to.string(), errno);
        return {};
    }

    Result<void> syncFolder(const std::filesystem::path& folder) override {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return Error::fromErrno("open", folder.string(), errno);
        int rc = ::fsync(fd);
        int saved = errno;
        ::close(fd);
        if (rc != 0)
            return Error::fromErrno("fsync", folder.string(), saved);
        return {};
    }

    Result<void> unlink(const std::filesystem::path& path) override {
        if (::unlink(path.c_str()) != 0)
            return Error::fromErrno("unlink", path.string(), errno);
        return {};
    }
};

} // namespace

FileIO& FileIO::system() {
    static SystemFileIO io;
    return io;
}

} // namespace rediv
