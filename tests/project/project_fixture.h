#pragma once

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "project/file_io.h"

namespace rediv::test {

// Real file calls, except that the call named by `failAt` fails with `errnum`
// the `failOn`-th time it is made (1 = the first time).
class FaultyFileIO final : public FileIO {
public:
    enum class Step { createNew, writeAll, sync, close, rename, link, syncFolder };

    FaultyFileIO(Step failAt, int errnum, int failOn = 1) : m_failAt(failAt), m_errnum(errnum), m_failOn(failOn) {}

    Result<int> createNew(const std::filesystem::path& path) override;
    Result<void> writeAll(int fd, std::string_view bytes, const std::filesystem::path& path) override;
    Result<void> sync(int fd, const std::filesystem::path& path) override;
    Result<void> close(int fd, const std::filesystem::path& path) override;
    Result<void> rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Result<void> link(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Result<void> syncFolder(const std::filesystem::path& folder) override;
    Result<void> unlink(const std::filesystem::path& path) override;

private:
    bool fails(Step step);

    Step m_failAt;
    int m_errnum;
    int m_failOn;
    int m_seen = 0;
};

// The names in `dir`, sorted.
std::vector<std::string> folderNames(const std::filesystem::path& dir);

// The helper program that the fault tests start and kill.
std::filesystem::path faultHelper();

} // namespace rediv::test
