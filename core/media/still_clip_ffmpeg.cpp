#include "media/still_clip_ffmpeg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "base/saturating.h"
#include "base/text_case.h"
#include "base/uuid.h"
#include "media/media_info.h"
#include "media/source_stamp.h"
#include "platform/file_lock.h"
#include "platform/file_util.h"
#include "runtime/process_runner.h"
#include "runtime/runtime_path.h"
#include "timeline/timeline_media.h"

namespace rediv::StillClipFFmpeg {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtensions[] = {"jpg", "jpeg", "png", "heic", "heif",
                                            "webp", "bmp", "tif", "tiff", "gif"};

std::string extensionOf(const fs::path& file) {
    std::string ext = file.extension().string();
    if (!ext.empty())
        ext.erase(0, 1);
    return asciiLowercased(ext);
}

bool hasBox(const Spec& spec) { return spec.width && spec.height && *spec.width > 0 && *spec.height > 0; }

long evenSide(long side) {
    const long even = side & ~1L;
    return even == 0 ? 2 : even;
}

std::string renderFailure(const std::string& detail) { return "ทำภาพนิ่งเป็นคลิปไม่ได้: " + detail; }

std::string lastLine(std::string_view text) {
    const std::string tail = ProcessResult::tail(text, 1, true);
    return tail;
}

// ffmpeg 5.1 reads no HEIC or HEIF: such a picture becomes a PNG first.
Result<fs::path> readablePicture(const fs::path& image, const fs::path& work, std::stop_token stop) {
    const std::string ext = extensionOf(image);
    if (ext != "heic" && ext != "heif")
        return image;
    const std::optional<std::string> convert = RuntimePath::which("heif-convert");
    if (!convert)
        return Error::notFound(renderFailure("ไม่พบ heif-convert"));
    const fs::path png = work / "picture.png";
    ProcessSpec spec(*convert, {image.string(), png.string()});
    spec.timeout = 120;
    Result<ProcessResult> run = ProcessRunner::run(spec, std::make_shared<ProcessHandle>(), {}, std::move(stop));
    if (!run)
        return Error::toolFailed(renderFailure(run.error().message));
    if (run->exitCode != 0 || !pathExists(png)) {
        const std::string detail = lastLine(run->stderr);
        return Error::toolFailed("ทำภาพนิ่งเป็นคลิปไม่ได้ (" + image.filename().string() + "): " +
                                 (detail.empty() ? "heif-convert " + std::to_string(run->exitCode) : detail));
    }
    return png;
}

// A folder for a converted picture, removed on every path.
struct WorkFolder {
    fs::path path;
    WorkFolder() : path(fs::temp_directory_path() / ("mv-still-" + UUID::random().uuidString())) {
        std::error_code ec;
        fs::create_directory(path, ec);
    }
    ~WorkFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
};

Result<fs::path> render(const std::string& ffmpeg, const fs::path& image, const Spec& spec, const fs::path& out,
                        std::stop_token stop) {
    std::error_code ec;
    fs::path partial = out.parent_path() / ("." + out.stem().string() + ".partial.mp4");
    fs::remove(partial, ec);
    WorkFolder work;
    Result<fs::path> picture = readablePicture(image, work.path, stop);
    if (!picture)
        return picture.error();
    ProcessSpec request(ffmpeg, arguments(*picture, spec, partial));
    request.timeout = 300;
    Result<ProcessResult> run = ProcessRunner::run(request, std::make_shared<ProcessHandle>(), {}, std::move(stop));
    if (!run) {
        fs::remove(partial, ec);
        return Error::toolFailed(renderFailure(run.error().message));
    }
    if (run->exitCode != 0 || !pathExists(partial)) {
        fs::remove(partial, ec);
        const std::string detail = lastLine(run->stderr);
        return Error::toolFailed("ทำภาพนิ่งเป็นคลิปไม่ได้ (" + image.filename().string() + "): " +
                                 (detail.empty() ? "ffmpeg " + std::to_string(run->exitCode) : detail));
    }
    fs::remove(out, ec);
    fs::rename(partial, out, ec);
    if (ec)
        return Error::io(renderFailure(ec.message()));
    return out;
}

} // namespace

std::string_view rawValue(Fit fit) { return fit == Fit::cover ? "cover" : "contain"; }

std::optional<Fit> fitFromRawValue(std::string_view raw) {
    if (raw == "contain")
        return Fit::contain;
    if (raw == "cover")
        return Fit::cover;
    return std::nullopt;
}

bool isImage(const fs::path& file) {
    const std::string ext = extensionOf(file);
    return std::find(std::begin(kExtensions), std::end(kExtensions), ext) != std::end(kExtensions);
}

std::string shapeText(const Spec& spec) {
    return std::to_string(saturatingRound<long long>(spec.seconds)) + "|" + std::to_string(spec.width.value_or(0)) +
           "x" + std::to_string(spec.height.value_or(0)) + "|" + std::string(rawValue(spec.fit));
}

fs::path file(const fs::path& image, const Spec& spec, const fs::path& cacheDirectory) {
    const std::string key = SourceStamp::readOrZero(image).keyText(image) + "|" + shapeText(spec) + "|f1";
    return cacheDirectory / "stills" / fmt::format("still-{:x}.mp4", TimelineMedia::stableHash(key));
}

std::string filter(const Spec& spec) {
    constexpr std::string_view tail = ",scale=trunc(iw/2)*2:trunc(ih/2)*2,setsar=1,format=yuv420p";
    if (!hasBox(spec)) {
        const std::string side = std::to_string(maxSide);
        return "scale='min(" + side + ",iw)':'min(" + side + ",ih)':force_original_aspect_ratio=decrease:flags=lanczos" +
               std::string(tail);
    }
    const std::string w = std::to_string(evenSide(*spec.width));
    const std::string h = std::to_string(evenSide(*spec.height));
    if (spec.fit == Fit::contain)
        return "scale=" + w + ":" + h + ":force_original_aspect_ratio=decrease:flags=lanczos" + std::string(tail);
    return "scale=" + w + ":" + h + ":force_original_aspect_ratio=increase:flags=lanczos,crop=" + w + ":" + h +
           std::string(tail);
}

std::vector<std::string> arguments(const fs::path& image, const Spec& spec, const fs::path& out) {
    char length[64];
    std::snprintf(length, sizeof length, "%.3f", std::clamp(spec.seconds, 1.0, maxSeconds));
    // "-xerror": ffmpeg 5.1 re-reads a looped picture it cannot decode for
    // ever; the error must end the run instead of the time limit.
    std::vector<std::string> args = {"-hide_banner", "-nostdin", "-v", "error", "-xerror", "-y"};
    if (extensionOf(image) == "gif")
        args.insert(args.end(), {"-stream_loop", "-1"});
    else
        args.insert(args.end(), {"-loop", "1", "-framerate", "1"});
    args.insert(args.end(), {"-i",     image.string(), "-t",      length,      "-vf",        filter(spec),
                             "-r",     "1",            "-c:v",    "libx264",   "-preset",    "veryfast",
                             "-tune",  "stillimage",   "-crf",    "16",        "-g",         "10",
                             "-keyint_min", "10",      "-color_range", "tv",   "-an",        "-movflags",
                             "+faststart", "-f",       "mp4",     out.string()});
    return args;
}

Result<fs::path> make(const fs::path& given, const fs::path& cacheDirectory, const Spec& spec, std::stop_token stop) {
    // Only absolute paths reach ffmpeg, so no name is taken for a protocol.
    const fs::path image = fs::absolute(given).lexically_normal();
    if (!pathExists(image))
        return Error::notFound("ไม่พบไฟล์ภาพ: " + image.string());
    if (!std::isfinite(spec.seconds) || !(spec.seconds > 0))
        return Error::invalidInput("ความยาวต้องมากกว่า 0 วินาที");
    const fs::path out = file(image, spec, cacheDirectory);
    std::error_code ec;
    fs::create_directories(out.parent_path(), ec);
    // Two renders of one name would share the partial file: one waits for the other.
    std::shared_ptr<FileLock> lock = FileLock::lock(out.string() + ".lock");
    if (pathExists(out)) {
        const std::optional<double> duration = MediaInfo::duration(out, stop);
        if (duration && *duration >= std::min(spec.seconds, maxSeconds) - 1.01)
            return out;
    }
    const std::optional<std::string> ffmpeg = RuntimePath::which("ffmpeg");
    if (!ffmpeg)
        return Error::notFound("ไม่พบ ffmpeg — เปิดหน้าติดตั้งเครื่องมือก่อน");
    return render(*ffmpeg, image, spec, out, std::move(stop));
}

} // namespace rediv::StillClipFFmpeg
