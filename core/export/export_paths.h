#pragma once

#include <string>
#include <string_view>

namespace rediv::FFmpegExport {

// The file path of a source URL text (a file URL decoded, a plain path as it
// is); the key of every per-source table of the export.
std::string sourcePath(std::string_view sourceURL);

// A still picture by extension: png, jpg, jpeg, webp, gif, heic in any case.
bool isStill(std::string_view sourceURL);

} // namespace rediv::FFmpegExport
