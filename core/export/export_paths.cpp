#include "export/export_paths.h"

#include <array>
#include <filesystem>

#include "base/text_case.h"
#include "media/media_source.h"

namespace rediv::FFmpegExport {

std::string sourcePath(std::string_view sourceURL) {
    if (const auto path = MediaSource::filePath(sourceURL))
        return path->string();
    return std::string(sourceURL);
}

bool isStill(std::string_view sourceURL) {
    std::string ext = std::filesystem::path(sourcePath(sourceURL)).extension().string();
    if (ext.empty())
        return false;
    ext = asciiLowercased(ext.substr(1));
    static const std::array<std::string_view, 6> stills{"png", "jpg", "jpeg", "webp", "gif", "heic"};
    for (std::string_view still : stills)
        if (ext == still)
            return true;
    return false;
}

} // namespace rediv::FFmpegExport
