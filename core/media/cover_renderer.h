#pragma once

#include <filesystem>
#include <optional>

#include "base/result.h"
#include "timeline/project_cover.h"

namespace rediv {

// The cover files of a project: the rendered cover "cache/poster.jpg", its
// stamp "cache/poster-cover.json" (the cover it shows), the user's picture
// taken in as "cache/cover-source-SECONDS.EXT", and the cover saved beside an
// exported video. Drawing the cover belongs to the export.
namespace CoverRenderer {

std::filesystem::path posterFile(const std::filesystem::path& projectFolder);
std::filesystem::path posterStampFile(const std::filesystem::path& projectFolder);
// The cover the stamp names; nothing when it is missing or unreadable.
std::optional<ProjectCover> posterStamp(const std::filesystem::path& projectFolder);
// Beside the video: its name without the last extension, then "-ปก.jpg".
std::filesystem::path sidecarURL(const std::filesystem::path& video);
// Copies the picture byte for byte into "cache" as the only cover source and
// answers the cover of it. A file whose header is not a picture fails with
// "อ่านไฟล์รูปไม่ได้: NAME" and changes nothing.
[[nodiscard]] Result<ProjectCover> importImage(const std::filesystem::path& picture,
                                               const std::filesystem::path& projectFolder);
// Deletes the rendered cover and its stamp; never fails.
void clearPoster(const std::filesystem::path& projectFolder);
// Only MP4 and M4V files (any case) carry an embedded cover.
bool canEmbed(const std::filesystem::path& video);

} // namespace CoverRenderer

} // namespace rediv
