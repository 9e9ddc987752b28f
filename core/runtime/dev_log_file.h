#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rediv {

// The file behind the developer log of one process. Not thread-safe: the log
// touches it only from its serial queue. The file is opened on the first
// line, and again on every later line while none is open.
class DevLogFile {
public:
    DevLogFile(std::filesystem::path directory, bool helper);
    ~DevLogFile();
    DevLogFile(const DevLogFile&) = delete;
    DevLogFile& operator=(const DevLogFile&) = delete;

    // Appends one finished line; dropped when no file can be opened.
    void write(std::string_view line);
    const std::optional<std::filesystem::path>& file() const { return m_file; }

private:
    bool open();

    std::filesystem::path m_directory;
    bool m_helper;
    std::optional<std::filesystem::path> m_file;
    int m_fd = -1;
};

} // namespace rediv
