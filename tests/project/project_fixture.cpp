#include "project_fixture.h"

#include <algorithm>
#include <unistd.h>

namespace rediv::test {

bool FaultyFileIO::fails(Step step) {
    if (step != m_failAt)
        return false;
    return ++m_seen == m_failOn;
}

Result<int> FaultyFileIO::createNew(const std::filesystem::path& path) {
    if (fails(Step::createNew))
        return Error::fromErrno("open", path.string(), m_errnum);
    return FileIO::system().createNew(path);
}

Result<void> FaultyFileIO::writeAll(int fd, std::string_view bytes, const std::filesystem::path& path) {
    if (fails(Step::writeAll)) {
        // A full disk takes part of the data before it refuses the rest.
        (void)FileIO::system().writeAll(fd, bytes.substr(0, bytes.size() / 2), path);
        return Error::fromErrno("write", path.string(), m_errnum);
    }
    return FileIO::system().writeAll(fd, bytes, path);
}

Result<void> FaultyFileIO::sync(int fd, const std::filesystem::path& path) {
    if (fails(Step::sync))
        return Error::fromErrno("fsync", path.string(), m_errnum);
    return FileIO::system().sync(fd, path);
}

Result<void> FaultyFileIO::close(int fd, const std::filesystem::path& path) {
    if (fails(Step::close)) {
        ::close(fd);
        return Error::fromErrno("close", path.string(), m_errnum);
    }
    return FileIO::system().close(fd, path);
}

Result<void> FaultyFileIO::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (fails(Step::rename))
        return Error::fromErrno("rename", to.string(), m_errnum);
    return FileIO::system().rename(from, to);
}

Result<void> FaultyFileIO::link(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (fails(Step::link))
        return Error::fromErrno("link", to.string(), m_errnum);
    return FileIO::system().link(from, to);
}

Result<void> FaultyFileIO::syncFolder(const std::filesystem::path& folder) {
    if (fails(Step::syncFolder))
        return Error::fromErrno("fsync", folder.string(), m_errnum);
    return FileIO::system().syncFolder(folder);
}

Result<void> FaultyFileIO::unlink(const std::filesystem::path& path) { return FileIO::system().unlink(path); }

std::vector<std::string> folderNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::filesystem::path faultHelper() { return REDIV_PROJECT_FAULT_HELPER; }

} // namespace rediv::test
