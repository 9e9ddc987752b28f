#include "media/cover_renderer.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "platform/file_util.h"
#include "base/json_value.h"
#include "media/image_header.h"

namespace rediv::CoverRenderer {

namespace fs = std::filesystem;

namespace {

const char* const kSourcePrefix = "cover-source-";

std::string lowerCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The extension without its dot, as the user's file names it.
std::string extensionOf(const fs::path& file) {
    std::string extension = file.extension().string();
    return extension.empty() ? "" : extension.substr(1);
}

} // namespace

fs::path posterFile(const fs::path& projectFolder) { return projectFolder / "cache" / "poster.jpg"; }

fs::path posterStampFile(const fs::path& projectFolder) { return projectFolder / "cache" / "poster-cover.json"; }

std::optional<ProjectCover> posterStamp(const fs::path& projectFolder) {
    Result<std::string> bytes = readFileBytes(posterStampFile(projectFolder));
    if (!bytes)
        return std::nullopt;
    Result<JSONValue> json = parseJSON(*bytes);
    if (!json)
        return std::nullopt;
    Result<ProjectCover> cover = JSONCoding<ProjectCover>::decode(*json, JSONDecoder{});
    if (!cover)
        return std::nullopt;
    return *cover;
}

fs::path sidecarURL(const fs::path& video) {
    return video.parent_path() / (video.stem().string() + "-ปก.jpg");
}

Result<ProjectCover> importImage(const fs::path& picture, const fs::path& projectFolder) {
    if (!ImageHeader::uprightSize(picture))
        return Error::invalidInput("อ่านไฟล์รูปไม่ได้: " + picture.filename().string());
    const fs::path cache = projectFolder / "cache";
    std::error_code error;
    fs::create_directories(cache, error);
    if (error)
        return Error::fromErrno("create", cache.string(), error.value());
    for (fs::directory_iterator entry(cache, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->path().filename().string().starts_with(kSourcePrefix)) {
            std::error_code ignored;
            fs::remove(entry->path(), ignored);
        }
    }
    std::string extension = lowerCased(extensionOf(picture));
    if (extension.empty())
        extension = "img";
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string name = kSourcePrefix + std::to_string(seconds) + "." + extension;
    fs::copy_file(picture, cache / name, fs::copy_options::overwrite_existing, error);
    if (error)
        return Error::fromErrno("copy", picture.string(), error.value());
    return ProjectCover::image("cache/" + name);
}

void clearPoster(const fs::path& projectFolder) {
    std::error_code ignored;
    fs::remove(posterFile(projectFolder), ignored);
    fs::remove(posterStampFile(projectFolder), ignored);
}

bool canEmbed(const fs::path& video) {
    std::string extension = lowerCased(extensionOf(video));
    return extension == "mp4" || extension == "m4v";
}

} // namespace rediv::CoverRenderer
