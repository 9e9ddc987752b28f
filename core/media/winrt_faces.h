#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stop_token>
#include <string_view>
#include <vector>

namespace rediv {

// A face box as a fraction of its picture, origin bottom-left, y upwards.
struct FaceBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const FaceBox&, const FaceBox&) = default;
};

// A raw frame to analyse: `rgba` holds width × height × 4 bytes, rows from the top.
struct RawFrame {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::span<const std::uint8_t> rgba;
};

// Face detection through the operating system. Here that is OpenCV's
// frontal-face Haar cascade (Debian's python3-opencv and opencv-data), run by
// the system's own /usr/bin/python3 on our script (kit/faces/os_faces.py,
// built into the core and written to a working folder per call). One child
// analyses a whole batch. An answer that cannot be understood switches this
// road off for the rest of the process (the broken flag).
namespace WinRTFaces {

// One entry per picture in batch order; an absent entry was not analysed. A
// path with a line break cannot go into the script's list and is not analysed.
using Boxes = std::vector<std::optional<std::vector<FaceBox>>>;

// The interpreter that runs the script, when it is there.
std::optional<std::filesystem::path> interpreter();
bool isAvailable();
bool isBroken();

std::optional<Boxes> faces(const std::vector<std::filesystem::path>& files, std::stop_token stop = {});
// The same with a given interpreter (the one `faces` uses, or a stand-in).
std::optional<Boxes> facesWith(const std::filesystem::path& interpreter,
                               const std::vector<std::filesystem::path>& files, std::stop_token stop = {});
// One per frame (an empty list where a frame was not analysed), or nothing.
std::optional<std::vector<std::vector<FaceBox>>> facesInFrames(const std::vector<RawFrame>& frames,
                                                               std::stop_token stop = {});

// Reads the script's answer line; always `count` entries, or nothing.
std::optional<Boxes> parse(std::string_view line, std::size_t count);
// A 24-bit bottom-up BMP of the frame; a buffer too short for the size gives
// a black picture, and a width or height of 0 or less gives an empty picture.
std::vector<std::uint8_t> bmp(const RawFrame& frame);

} // namespace WinRTFaces

} // namespace rediv
