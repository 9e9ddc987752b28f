#include "platform/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace rediv {

namespace {

std::string randomSuffix() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 10; ++i)
        suffix += digits[generator() % 36];
    return suffix;
}

Result<void> writeAll(int fd, std::string_view content, const std::filesystem::path& path) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Error::fromErrno("write", path.string(), errno);
        done += static_cast<std::size_t>(n);
    }
    return {};
}

} // namespace

Result<void> writeFileAtomically(const std::filesystem::path& target, std::string_view content, unsigned mode) {
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = folder / ("." + target.filename().string() + ".tmp-" + randomSuffix());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return Error::fromErrno("open", temp.string(), errno);
    }
    if (fd < 0)
        return Error::io("no free temporary name beside " + target.string());

    Result<void> written = writeAll(fd, content, temp);
    if (written && ::fsync(fd) != 0)
        written = Error::fromErrno("fsync", temp.string(), errno);
    if (::close(fd) != 0 && written)
        written = Error::fromErrno("close", temp.string(), errno);
    if (written && ::rename(temp.c_str(), target.c_str()) != 0)
        written = Error::fromErrno("rename", target.string(), errno);
    if (!written) {
        ::unlink(temp.c_str());
        return written;
    }
    // The rename is durable only once the folder itself reaches the disk.
    if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace rediv
