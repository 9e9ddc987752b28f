#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"

namespace rediv {

// The title streams the app drew per timeline layer.
namespace FFmpegExport {
struct TitleLayer {
    std::string under; // the id of the layer the stream goes under
    std::string list;  // an ffconcat list of the drawn frames
    friend bool operator==(const TitleLayer&, const TitleLayer&) = default;
};
// A JSON list of {"under": layer id, "list": existing ffconcat file}; any
// unreadable file or bad entry fails with a Thai message.
Result<std::vector<TitleLayer>> titleGroups(const std::filesystem::path& file);
} // namespace FFmpegExport

} // namespace rediv
