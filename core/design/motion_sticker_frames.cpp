#include "design/motion_sticker_frames.h"

#include "base/json_coding.h"
#include "platform/file_util.h"

#include <fmt/format.h>

namespace rediv::MotionStickerFrames {

namespace fs = std::filesystem;

Info Info::of(const MotionSticker& sticker) {
    return Info{sticker.slug, MotionSticker::fps, sticker.frameCount(), sticker.loop,
                MotionStickerFrames::version};
}

fs::path stickersRoot(const fs::path& projectDir) {
    return projectDir / "stickers";
}

fs::path folder(std::string_view slug, const fs::path& stickersRoot) {
    return stickersRoot / "anim" / fs::path(slug);
}

std::string frameName(std::int64_t index) {
    return fmt::format("{:03d}.png", index);
}

fs::path frameURL(std::int64_t index, const fs::path& folder) {
    return folder / frameName(index);
}

std::string encodeInfo(const Info& info) {
    JSONValue::Object object;
    encodeField(object, "slug", info.slug);
    encodeField(object, "fps", info.fps);
    encodeField(object, "count", info.count);
    encodeField(object, "loop", info.loop);
    encodeField(object, "version", info.version);
    Result<std::string> text = writeJSON(JSONValue(std::move(object)), JSONWriteOptions{true, false});
    return text ? *text : std::string();
}

std::optional<Info> decodeInfo(std::string_view text) {
    Result<JSONValue> json = parseJSON(text);
    if (!json || !json->isObject())
        return std::nullopt;
    const JSONDecoder decoder;
    Result<std::string> slug = decodeField<std::string>(*json, "slug", decoder);
    Result<double> fps = decodeField<double>(*json, "fps", decoder);
    Result<std::int64_t> count = decodeField<std::int64_t>(*json, "count", decoder);
    Result<double> loop = decodeField<double>(*json, "loop", decoder);
    Result<std::int64_t> layout = decodeField<std::int64_t>(*json, "version", decoder);
    if (!slug || !fps || !count || !loop || !layout)
        return std::nullopt;
    return Info{*slug, *fps, *count, *loop, *layout};
}

std::optional<Info> info(const fs::path& folder) {
    Result<std::string> text = readFileBytes(folder / infoFile);
    if (!text)
        return std::nullopt;
    return decodeInfo(*text);
}

bool isComplete(const fs::path& folder, const MotionSticker& sticker) {
    std::optional<Info> found = info(folder);
    if (!found || *found != Info::of(sticker))
        return false;
    return pathExists(frameURL(0, folder)) && pathExists(frameURL(found->count - 1, folder));
}

bool isFrameZero(const fs::path& file, std::string_view slug) {
    return file.filename() == frameName(0) && file.parent_path().filename() == fs::path(slug);
}

std::vector<std::string> ffmpegLoopInput(const fs::path& folder, double fps) {
    std::string escaped;
    for (char c : folder.string()) {
        escaped += c;
        if (c == '%')
            escaped += '%';
    }
    // "{:g}" is printf's "%g" without the process locale.
    return {"-framerate",   fmt::format("{:g}", fps),
            "-stream_loop", "-1",
            "-i",           (fs::path(escaped) / pattern).string()};
}

} // namespace rediv::MotionStickerFrames
