#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string_view>

#include "media/image_header.h"

namespace rediv {

// Four questions about a media file, each answered by one ffprobe run (20 s at
// most; a stop request ends the child). Any failure is no value; nothing is
// logged or shown here.
namespace MediaInfo {

std::optional<double> duration(const std::filesystem::path& file, std::stop_token stop = {});
// The duration, only for a file whose first video stream exists.
std::optional<double> videoDuration(const std::filesystem::path& file, std::stop_token stop = {});
// The first video stream's size as shown, turned by its rotation.
std::optional<PixelSize> shownVideoSize(const std::filesystem::path& file, std::stop_token stop = {});
std::optional<double> nominalFrameRate(const std::filesystem::path& file, std::stop_token stop = {});

std::optional<PixelSize> parseShownSize(std::string_view ffprobeJSON);
std::optional<double> frameRate(std::string_view csv);

} // namespace MediaInfo

} // namespace rediv
