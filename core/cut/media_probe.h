#pragma once

#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>

#include "base/result.h"

namespace rediv {

class ToolRunner;

// What the edit proxy needs to know of one video file, from one ffprobe run.
struct MediaProbe {
    long long width = 0;  // shown size of the first video stream wider than 16 pixels, turned by its rotation
    long long height = 0;
    std::string fpsRational; // ffprobe's rate text, e.g. "30000/1001"
    double fps = 0;
    bool isCFR = false;      // average and base rate agree within 0.01
    long long frames = 0;    // 0 when ffprobe gives none
    double videoDuration = 0; // the stream's, else the container's, else 0
    bool hasAudio = false;

    // ffprobe through `runner` (120 s); its errors come back unchanged.
    static Result<MediaProbe> load(const std::filesystem::path& file, ToolRunner& runner, std::stop_token stop = {});
    // Reads ffprobe's JSON answer for `file`.
    static Result<MediaProbe> parse(std::string_view ffprobeJSON, const std::filesystem::path& file);
    // "30000/1001", "24"; 0 when unreadable or divided by 0.
    static double rational(std::string_view text);

    friend bool operator==(const MediaProbe&, const MediaProbe&) = default;
};

} // namespace rediv
