#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rediv {

// Low-resolution stand-ins of source clips with the same timing: source file
// path → proxy file path.
using SourceProxies = std::map<std::string, std::filesystem::path>;

namespace MediaSource {

// The file of a segment's source URL text: the decoded path of a file URL, or
// a plain path as it is; nothing for any other scheme.
std::optional<std::filesystem::path> filePath(std::string_view sourceURL);
// The file to read frames from: the source's proxy when one is listed, else
// the source itself.
std::optional<std::filesystem::path> inputFile(std::string_view sourceURL, const SourceProxies& proxies);

} // namespace MediaSource

} // namespace rediv
