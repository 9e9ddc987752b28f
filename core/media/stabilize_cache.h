#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "timeline/stabilize_key.h"

namespace rediv {

struct TimelineDocument;

// Where the stabilised render of a source at a level lives in a project's
// cache: "stabilized/<20 hex digits>-<level>.mov", the digits from the
// source's path, size and modification time. The level is not hashed, so the
// three levels of one source share the digits.
namespace StabilizeCache {

inline constexpr const char* version = "s1";

std::filesystem::path directory(const std::filesystem::path& cacheDirectory);
// Reads the source's attributes (0 when unreadable); creates nothing.
std::filesystem::path file(const StabilizeKey& key, const std::filesystem::path& cacheDirectory);
// The renders of the document's shown, stabilised shots that exist already:
// the read the export takes its stabilised copies from.
std::map<StabilizeKey, std::string> ready(const TimelineDocument& document,
                                          const std::filesystem::path& cacheDirectory);

} // namespace StabilizeCache

} // namespace rediv
