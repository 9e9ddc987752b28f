#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace rediv {

struct PixelSize {
    double width = 0;
    double height = 0;

    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The size of a picture the way it is meant to be shown, read from the start
// of its file (PNG, GIF, BMP, WebP, JPEG with its EXIF orientation); nothing
// is decoded. Every read is bounds-checked against the bytes at hand.
namespace ImageHeader {

struct Parsed {
    double width = 0;
    double height = 0;
    int orientation = 1; // EXIF 1…8; 1 for every other format

    friend bool operator==(const Parsed&, const Parsed&) = default;
};

// Reads at most the first 256 KiB. Answers are cached per path for the
// process (512 entries); failures are not cached.
std::optional<PixelSize> uprightSize(const std::filesystem::path& path);
std::optional<Parsed> parse(std::span<const std::uint8_t> bytes);

} // namespace ImageHeader

// The size in a JPEG's first start-of-frame header.
namespace JPEGSize {

std::optional<PixelSize> parse(std::span<const std::uint8_t> bytes);
std::optional<PixelSize> read(const std::filesystem::path& path);

} // namespace JPEGSize

// The opaque picture handle that records carry for a thumbnail; it holds no
// pixels here. Handles are compared by identity.
class PlatformImage {
public:
    PlatformImage() = default;
    PlatformImage(const PlatformImage&) = delete;
    PlatformImage& operator=(const PlatformImage&) = delete;

    friend bool operator==(const PlatformImage& a, const PlatformImage& b) { return &a == &b; }
};

} // namespace rediv
