#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace rediv {

// Pictures made into short H.264 clips (one frame a second) of a requested
// length, box and fit, cached in "<cache>/stills" under a name from the
// picture's path, size, modification time and the requested shape.
namespace StillClipFFmpeg {

inline constexpr double defaultSeconds = 600;
inline constexpr int maxSide = 1920;
inline constexpr double maxSeconds = 3600;

enum class Fit { contain, cover };
std::string_view rawValue(Fit fit);
std::optional<Fit> fitFromRawValue(std::string_view raw);

struct Spec {
    double seconds = defaultSeconds;
    std::optional<long> width;
    std::optional<long> height;
    Fit fit = Fit::contain;
    friend bool operator==(const Spec&, const Spec&) = default;
};

// The clip of the picture, made or reused. Failures carry the Thai sentence.
// One process at a time renders one name (a lock file beside it); a second
// waits, then reuses.
Result<std::filesystem::path> make(const std::filesystem::path& image, const std::filesystem::path& cacheDirectory,
                                   const Spec& spec = {}, std::stop_token stop = {});
// The file `make` writes for these inputs.
std::filesystem::path file(const std::filesystem::path& image, const Spec& spec,
                           const std::filesystem::path& cacheDirectory);
// Whether the file's extension names a picture (jpg, png, heic, webp, gif, …).
bool isImage(const std::filesystem::path& file);
std::string filter(const Spec& spec);
// The render's arguments ("-xerror" after "-v error", so an undecodable
// picture fails at once instead of looping until the time limit); a GIF loops with "-stream_loop -1" instead
// of "-loop 1 -framerate 1", which ffmpeg's GIF reader does not take.
std::vector<std::string> arguments(const std::filesystem::path& image, const Spec& spec,
                                   const std::filesystem::path& out);
// The shape part of the cache key: "600|0x0|contain".
std::string shapeText(const Spec& spec);

} // namespace StillClipFFmpeg

} // namespace rediv
