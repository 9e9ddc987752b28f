#include "media/image_header.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace rediv {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Readers that answer 0 past the end, so no read can leave the buffer; the
// callers check lengths first where a 0 would be taken for data.
std::uint32_t be16(Bytes b, std::size_t at) {
    return at + 2 <= b.size() ? (std::uint32_t(b[at]) << 8) | b[at + 1] : 0;
}
std::uint32_t le16(Bytes b, std::size_t at) {
    return at + 2 <= b.size() ? (std::uint32_t(b[at + 1]) << 8) | b[at] : 0;
}
std::uint32_t be32(Bytes b, std::size_t at) { return at + 4 <= b.size() ? (be16(b, at) << 16) | be16(b, at + 2) : 0; }
std::uint32_t le32(Bytes b, std::size_t at) { return at + 4 <= b.size() ? (le16(b, at + 2) << 16) | le16(b, at) : 0; }
std::uint32_t le24(Bytes b, std::size_t at) {
    return at + 3 <= b.size() ? std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16)
                              : 0;
}

bool startsWith(Bytes b, std::string_view prefix, std::size_t at = 0) {
    if (at + prefix.size() > b.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (b[at + i] != static_cast<std::uint8_t>(prefix[i]))
            return false;
    }
    return true;
}

using Parsed = ImageHeader::Parsed;

std::optional<Parsed> sized(double width, double height) { return Parsed{width, height, 1}; }

std::optional<Parsed> parseWebP(Bytes b) {
    if (startsWith(b, "VP8 ", 12)) {
        std::uint32_t width = ((b[27] & 0x3Fu) << 8) + b[26];
        std::uint32_t height = ((b[29] & 0x3Fu) << 8) + b[28];
        if (width == 0 || height == 0)
            return std::nullopt;
        return sized(width, height);
    }
    if (startsWith(b, "VP8L", 12)) {
        std::uint32_t v = le32(b, 21);
        return sized((v & 0x3FFF) + 1, ((v >> 14) & 0x3FFF) + 1);
    }
    if (startsWith(b, "VP8X", 12))
        return sized(le24(b, 24) + 1.0, le24(b, 27) + 1.0);
    return std::nullopt;
}

// The Orientation entry of the first directory of a TIFF block at `t`.
// Offsets are 64-bit sums, so a hostile 32-bit offset cannot wrap around.
std::optional<int> exifOrientation(Bytes b, std::uint64_t t) {
    const std::uint64_t n = b.size();
    if (n < t + 8)
        return std::nullopt;
    bool big;
    if (startsWith(b, "MM", t))
        big = true;
    else if (startsWith(b, "II", t))
        big = false;
    else
        return std::nullopt;
    auto u16 = [&](std::uint64_t at) -> std::uint32_t { return at + 2 <= n ? (big ? be16(b, at) : le16(b, at)) : 0; };
    auto u32 = [&](std::uint64_t at) -> std::uint32_t { return at + 4 <= n ? (big ? be32(b, at) : le32(b, at)) : 0; };
    std::uint64_t d = t + u32(t + 4);
    if (d <= t)
        return std::nullopt;
    std::uint32_t count = u16(d);
    if (count < 1 || count > 999)
        return std::nullopt;
    for (std::uint32_t index = 0; index < count; ++index) {
        std::uint64_t e = d + 2 + 12ull * index;
        if (n < e + 12)
            return std::nullopt;
        if (u16(e) != 0x0112)
            continue;
        std::uint32_t value = u16(e + 8);
        if (value >= 1 && value <= 8)
            return static_cast<int>(value);
        return std::nullopt;
    }
    return std::nullopt;
}

bool isStartOfFrame(std::uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

std::optional<Parsed> parseJPEG(Bytes b) {
    const std::size_t n = b.size();
    std::size_t p = 2;
    int orientation = 1;
    while (true) {
        if (n < p + 4)
            return std::nullopt;
        if (b[p] != 0xFF)
            return std::nullopt;
        std::uint8_t m = b[p + 1];
        if (m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) {
            p += 2;
            continue;
        }
        if (m == 0xFF) {
            p += 1;
            continue;
        }
        if (m == 0xDA || m == 0xD9)
            return std::nullopt;
        if (p + 3 >= n)
            return std::nullopt;
        std::uint32_t length = be16(b, p + 2);
        if (length < 2)
            return std::nullopt;
        if (m == 0xE1 && length >= 16 && startsWith(b, std::string_view("Exif\0\0", 6), p + 4)) {
            if (std::optional<int> found = exifOrientation(b, p + 10))
                orientation = *found;
        }
        if (isStartOfFrame(m) && n >= p + 9) {
            std::uint32_t height = be16(b, p + 5);
            std::uint32_t width = be16(b, p + 7);
            if (width == 0 || height == 0)
                return std::nullopt;
            return Parsed{double(width), double(height), orientation};
        }
        p += 2 + length;
    }
}

std::optional<std::vector<std::uint8_t>> readStart(const std::filesystem::path& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(limit);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
    if (in.bad())
        return std::nullopt;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

struct SizeCache {
    std::mutex lock;
    std::unordered_map<std::string, PixelSize> entries;
};

SizeCache& sizeCache() {
    static SizeCache cache;
    return cache;
}

constexpr std::size_t kCacheLimit = 512;
constexpr std::size_t kHeaderBytes = 256 * 1024;

} // namespace

namespace ImageHeader {

std::optional<Parsed> parse(Bytes b) {
    const std::size_t n = b.size();
    if (n < 16)
        return std::nullopt;
    if (startsWith(b, "\x89PNG\r\n\x1A\n")) {
        if (n < 24)
            return std::nullopt;
        std::uint32_t width = be32(b, 16), height = be32(b, 20);
        if (width < 1 || height < 1)
            return std::nullopt;
        return sized(width, height);
    }
    if (startsWith(b, "GIF8")) {
        std::uint32_t width = le16(b, 6), height = le16(b, 8);
        if (width == 0 || height == 0)
            return std::nullopt;
        return sized(width, height);
    }
    if (startsWith(b, "BM") && n >= 26) {
        std::uint32_t width = le32(b, 18);
        // 64-bit, so the height INT32_MIN has a magnitude too.
        std::int64_t height = std::llabs(static_cast<std::int64_t>(static_cast<std::int32_t>(le32(b, 22))));
        if (width < 1 || height == 0)
            return std::nullopt;
        return sized(width, static_cast<double>(height));
    }
    if (startsWith(b, "RIFF") && n >= 30 && startsWith(b, "WEBP", 8))
        return parseWebP(b);
    if (b[0] == 0xFF && b[1] == 0xD8)
        return parseJPEG(b);
    return std::nullopt;
}

std::optional<PixelSize> uprightSize(const std::filesystem::path& path) {
    std::string key = path.string();
    SizeCache& cache = sizeCache();
    {
        std::lock_guard guard(cache.lock);
        auto found = cache.entries.find(key);
        if (found != cache.entries.end())
            return found->second;
    }
    std::optional<std::vector<std::uint8_t>> bytes = readStart(path, kHeaderBytes);
    if (!bytes || bytes->empty())
        return std::nullopt;
    std::optional<Parsed> parsed = parse(*bytes);
    if (!parsed)
        return std::nullopt;
    bool quarterTurn = parsed->orientation >= 5 && parsed->orientation <= 8;
    PixelSize size = quarterTurn ? PixelSize{parsed->height, parsed->width} : PixelSize{parsed->width, parsed->height};
    std::lock_guard guard(cache.lock);
    if (cache.entries.size() >= kCacheLimit && !cache.entries.count(key))
        cache.entries.erase(cache.entries.begin());
    cache.entries[key] = size;
    return size;
}

} // namespace ImageHeader

namespace JPEGSize {

std::optional<PixelSize> parse(Bytes b) {
    const std::size_t n = b.size();
    if (n < 12 || b[0] != 0xFF || b[1] != 0xD8)
        return std::nullopt;
    std::size_t p = 2;
    while (p + 9 < n) {
        if (b[p] != 0xFF) {
            p += 1;
            continue;
        }
        std::uint8_t m = b[p + 1];
        if (m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) {
            p += 2;
            continue;
        }
        if (m == 0xFF) {
            p += 1;
            continue;
        }
        if (isStartOfFrame(m)) {
            std::uint32_t height = be16(b, p + 5), width = be16(b, p + 7);
            if (width == 0 || height == 0)
                return std::nullopt;
            return PixelSize{double(width), double(height)};
        }
        p += 2 + be16(b, p + 2);
    }
    return std::nullopt;
}

std::optional<PixelSize> read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parse(bytes);
}

} // namespace JPEGSize

} // namespace rediv
