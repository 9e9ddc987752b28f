#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace rediv {

// The pack file of the core's read-only data and kit: "MVPK", the format
// byte, 32 identity bytes, a 32-bit little-endian index length, the JSON
// index, then every entry's bytes end to end in ascending path order.
namespace KitPack {

inline constexpr std::string_view magic = "MVPK";
inline constexpr std::uint8_t format = 1;

// What went wrong with a pack; `error()` carries the Thai text a user sees.
struct Failure {
    enum class Kind { unsupportedFormat, damaged, missing, notAPack };
    Kind kind = Kind::notAPack;
    std::string payload; // a path, "index", or "duplicate " and a path

    std::string description() const;
    Error error() const;
    friend bool operator==(const Failure&, const Failure&) = default;
};

struct Entry {
    std::string path;
    std::int64_t offset = 0;
    std::int64_t length = 0;
};

// A pack held whole in memory; fixed once opened, so any thread may read it.
class Reader {
public:
    static Result<Reader> open(std::string data);
    // A read failure of the file passes through unchanged.
    static Result<Reader> open(const std::filesystem::path& file);

    std::vector<std::string> paths() const;
    bool contains(std::string_view path) const;
    // The entry's bytes; a range outside the pack fails as damaged.
    Result<std::string> data(std::string_view path) const;
    const std::string& version() const { return m_version; }
    // The first 8 identity bytes in lower-case hex.
    const std::string& packID() const { return m_packID; }

private:
    std::string m_data;
    std::size_t m_blobsStart = 0;
    std::map<std::string, Entry, std::less<>> m_entries;
    std::string m_version;
    std::string m_packID;
};

using Item = std::pair<std::string, std::string>; // entry path, bytes

// The bytes of a whole pack of `items` (sorted by path here); a path given
// twice fails as damaged("duplicate <path>").
Result<std::string> build(std::vector<Item> items, std::string_view version);

// Every regular file below `folder` as an item named "<prefix>/<relative
// path>" (the bare relative path for an empty prefix). Skips __pycache__
// folders, .pyc and .DS_Store files, and anything whose links lead outside
// the folder. A folder that cannot be listed gives nothing; a file that
// cannot be read fails.
Result<std::vector<Item>> files(const std::filesystem::path& folder, std::string_view prefix);

} // namespace KitPack
} // namespace rediv
