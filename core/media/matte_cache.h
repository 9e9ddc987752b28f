#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "design/product_cutout.h"
#include "timeline/matte_key.h"

namespace rediv {

struct TimelineDocument;
struct OverlayCutout;

// Where the background-removal matte of a source lives in a cache folder:
// "mattes/<SHA-256 of path|size|mtime|m1>-<mode>.mov". The mode is not
// hashed, so both mattes of one source share the digest.
namespace MatteCache {

inline constexpr const char* version = "m1";

std::filesystem::path directory(const std::filesystem::path& cacheDirectory);
// Reads the source's attributes (0 when unreadable); creates nothing.
std::filesystem::path file(const MatteKey& key, const std::filesystem::path& cacheDirectory);
// The mattes of the document's shown clips that exist already: the read the
// export takes its mattes from.
std::map<MatteKey, std::string> ready(const TimelineDocument& document, const std::filesystem::path& cacheDirectory);

} // namespace MatteCache

// The names of the cut-out pictures the vision engine writes: they carry the
// source's modification time and the style, so a cut-out is reused while
// both are unchanged.
namespace VisionFiles {

// Whole seconds since 1970, truncated; 0 when unreadable.
std::int64_t mtime(const std::filesystem::path& file);
// "<stem>-cut-<mtime>[-diecut-<stroke‰ %03d>-<colour>][-sh]-tl.png"
std::string cutoutName(const OverlayCutout& cutout);
// "<stem>-cut-<mtime>[-diecut-<stroke‰ %03d>-<colour>[-sh]].png"
std::string productName(const std::filesystem::path& source, const std::optional<ProductCutout::Style>& style);

} // namespace VisionFiles

} // namespace rediv
