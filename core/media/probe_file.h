#pragma once

#include <filesystem>
#include <string_view>

namespace rediv {

// A probe's temporary file, "mv-<kind>-<UUID><extension>" in the system
// temporary folder; removed on every path once named (a failure to remove
// is ignored).
class ProbeFile {
public:
    ProbeFile(std::string_view kind, std::string_view extension);
    ~ProbeFile();
    ProbeFile(const ProbeFile&) = delete;
    ProbeFile& operator=(const ProbeFile&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace rediv
