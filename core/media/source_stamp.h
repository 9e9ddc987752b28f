#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace rediv {

// What names a derived file after its source's content: the size in bytes and
// the modification time in whole seconds since 1970, truncated toward zero.
struct SourceStamp {
    std::int64_t size = 0;
    std::int64_t mtime = 0;

    // Nothing when the file's attributes cannot be read.
    static std::optional<SourceStamp> read(const std::filesystem::path& file);
    // Both 0 when the attributes cannot be read.
    static SourceStamp readOrZero(const std::filesystem::path& file);

    // "<path>|<size>|<mtime>".
    std::string keyText(const std::filesystem::path& file) const;

    friend bool operator==(const SourceStamp&, const SourceStamp&) = default;
};

} // namespace rediv
