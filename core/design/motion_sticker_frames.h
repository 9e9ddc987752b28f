#pragma once

#include "design/motion_sticker.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// The folder of an animated sticker's pre-rendered frames: ROOT/anim/<slug>/
// with 000.png, 001.png, … and "frames.json", which says which sticker and
// timing the frames were rendered for. The app renders the folders; the core
// checks them and loops their frames in ffmpeg. Nothing here fails or logs.
namespace MotionStickerFrames {

inline constexpr std::int64_t version = 1;
inline constexpr std::string_view infoFile = "frames.json";
inline constexpr std::string_view pattern = "%03d.png";

// The content of "frames.json".
struct Info {
    std::string slug;
    double fps = 0;
    std::int64_t count = 0;
    double loop = 0;
    std::int64_t version = MotionStickerFrames::version;

    // The info a complete rendering of the sticker has.
    static Info of(const MotionSticker& sticker);

    friend bool operator==(const Info&, const Info&) = default;
};

// "stickers" in the project folder.
std::filesystem::path stickersRoot(const std::filesystem::path& projectDir);
// ROOT/anim/<slug>; the slug comes from a catalogue record.
std::filesystem::path folder(std::string_view slug, const std::filesystem::path& stickersRoot);
// The frame's file name: the index with at least three digits, then ".png".
std::string frameName(std::int64_t index);
std::filesystem::path frameURL(std::int64_t index, const std::filesystem::path& folder);

// The folder's "frames.json", or nothing when it cannot be read or decoded
// (any of the five keys missing or of the wrong type).
std::optional<Info> info(const std::filesystem::path& folder);
// The text of "frames.json" for the info.
std::string encodeInfo(const Info& info);
std::optional<Info> decodeInfo(std::string_view text);

// A complete, current rendering: the info equals the sticker's and the first
// and last frames exist (the frames between are not looked at).
bool isComplete(const std::filesystem::path& folder, const MotionSticker& sticker);
// Whether a file is the first frame of that sticker's folder.
bool isFrameZero(const std::filesystem::path& file, std::string_view slug);

// The ffmpeg input arguments that play the folder's frames as an endless
// loop. Each "%" of the folder's path is written "%%", so that only the
// frame pattern is read as one.
std::vector<std::string> ffmpegLoopInput(const std::filesystem::path& folder,
                                         double fps = MotionSticker::fps);

} // namespace MotionStickerFrames
} // namespace rediv
