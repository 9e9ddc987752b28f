#include "cut/edit_proxy.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>

#include <fmt/format.h>
#include <sys/stat.h>

#include "base/content_hash.h"
#include "platform/file_util.h"
#include "base/saturating.h"
#include "cut/tool_runner.h"

namespace rediv {
namespace fs = std::filesystem;
namespace {

Error fileError(std::string_view what, const fs::path& path, const std::error_code& ec) {
    Error error = Error::io(std::string(what) + " " + path.string() + ": " + ec.message());
    error.sysErrno = ec.value();
    return error;
}

void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

long long roundedFrames(double value) { return saturatingRound<long long>(value); }

std::function<void(const std::string&)> progressReader(double duration, const std::function<void(double)>& progress) {
    return [duration, progress](const std::string& line) {
        static constexpr std::string_view kKey = "out_time_us=";
        if (!progress || !std::string_view(line).starts_with(kKey))
            return;
        const std::string rest = line.substr(kKey.size());
        char* end = nullptr;
        const double value = std::strtod(rest.c_str(), &end);
        if (rest.empty() || end != rest.c_str() + rest.size() || !std::isfinite(value))
            return;
        progress(std::clamp(value / 1000000.0 / duration, 0.0, 1.0));
    };
}

EditProxyInfo record(const std::string& clip, const fs::path& source, const fs::path& proxy,
                     const fs::path& audioFile, const MediaProbe& from, const MediaProbe& made, bool reused,
                     std::chrono::steady_clock::time_point started) {
    EditProxyInfo info;
    info.clip = clip;
    info.source = source.string();
    info.proxy = proxy.string();
    info.audio = audioFile.string();
    info.fps = from.fps;
    info.fpsRational = from.fpsRational;
    info.sourceWidth = from.width;
    info.sourceHeight = from.height;
    info.sourceFrames = from.frames;
    info.expectedFrames = EditProxy::expectedFrames(from);
    info.proxyFrames = made.frames;
    info.sourceDuration = from.videoDuration;
    info.proxyDuration = made.videoDuration;
    info.reused = reused;
    info.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return info;
}

bool proxyMatches(const MediaProbe& made, const MediaProbe& source) {
    return EditProxyInfo::matches(made.frames, EditProxy::expectedFrames(source), made.videoDuration,
                                  source.videoDuration, source.fps);
}

} // namespace

std::string SHA256Hex::prefix20(std::string_view text) {
    return sha256Hex(text).substr(0, 20);
}

std::string EditProxy::digest(const fs::path& source) {
    long long size = 0;
    long long seconds = 0;
    struct stat info {};
    if (::stat(source.c_str(), &info) == 0) {
        size = static_cast<long long>(info.st_size);
        seconds = static_cast<long long>(info.st_mtim.tv_sec);
        if (seconds < 0 && info.st_mtim.tv_nsec > 0)
            seconds += 1; // toward zero
    }
    return SHA256Hex::prefix20(source.string() + "|" + std::to_string(size) + "|" + std::to_string(seconds));
}

fs::path EditProxy::editProxyFile(const fs::path& source, const fs::path& cacheDirectory) {
    return cacheDirectory / "proxies" / (digest(source) + ".mp4");
}

long long EditProxy::targetShortSide(long long width, long long height) {
    const long long shortSide = std::min(width, height);
    const long long target = std::clamp(shortSide, 2LL, 540LL);
    return target - target % 2;
}

std::string EditProxy::scaleFilter(long long width, long long height) {
    const std::string target = std::to_string(targetShortSide(width, height));
    if (height < width)
        return "scale=-2:" + target + ":flags=bilinear";
    return "scale=" + target + ":-2:flags=bilinear";
}

long long EditProxy::expectedFrames(const MediaProbe& source) {
    const long long r = roundedFrames(source.videoDuration * source.fps);
    if (source.isCFR && source.frames > 0 && std::llabs(source.frames - r) < 3)
        return source.frames;
    return r;
}

std::vector<std::string> EditProxy::buildArguments(const MediaProbe& source, const fs::path& sourceFile,
                                                   const fs::path& partial, const fs::path& audioFile) {
    const long long rounded = roundedFrames(source.fps);
    const std::string keyframes = std::to_string(rounded < 2 ? 1 : rounded);
    std::vector<std::string> args = {"-hide_banner", "-nostdin", "-y", "-v", "error", "-nostats", "-progress",
                                     "pipe:1", "-i", sourceFile.string(), "-map", "0:v:0", "-vf",
                                     scaleFilter(source.width, source.height), "-fps_mode", "cfr", "-r",
                                     source.fpsRational, "-c:v", "libx264", "-preset", "veryfast", "-crf", "23",
                                     "-g", keyframes, "-keyint_min", keyframes, "-sc_threshold", "0", "-pix_fmt",
                                     "yuv420p"};
    if (source.hasAudio)
        args.insert(args.end(), {"-map", "0:a:0", "-c:a", "aac", "-b:a", "128k"});
    if (source.videoDuration > 0)
        args.insert(args.end(), {"-t", fmt::format("{:.6f}", source.videoDuration)});
    args.insert(args.end(), {"-movflags", "+faststart", partial.string()});
    if (source.hasAudio)
        args.insert(args.end(),
                    {"-map", "0:a:0", "-ac", "2", "-ar", "48000", "-c:a", "pcm_s16le", audioFile.string()});
    return args;
}

Result<EditProxyInfo> EditProxy::buildEditProxy(const std::string& clip, const fs::path& source,
                                                const fs::path& cacheDirectory, const fs::path& audioFile,
                                                ToolRunner& runner, const std::function<void(double)>& progress,
                                                std::stop_token stop) {
    const auto started = std::chrono::steady_clock::now();
    Result<MediaProbe> from = MediaProbe::load(source, runner, stop);
    if (!from)
        return from.error();
    const fs::path proxy = editProxyFile(source, cacheDirectory);
    for (const fs::path& folder : {proxy.parent_path(), audioFile.parent_path()}) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec)
            return fileError("สร้างโฟลเดอร์ไม่ได้", folder, ec);
    }
    auto done = [&](bool reused, const MediaProbe& made) {
        if (progress)
            progress(1);
        return record(clip, source, proxy, audioFile, *from, made, reused, started);
    };
    const bool soundReady = !from->hasAudio || pathExists(audioFile);
    if (pathExists(proxy)) {
        Result<MediaProbe> existing = MediaProbe::load(proxy, runner, stop);
        if (existing && !proxyMatches(*existing, *from)) {
            removeQuietly(proxy);
        } else if (existing && soundReady) {
            return done(true, *existing);
        } else if (existing) {
            ToolRunner::Options options;
            Result<ToolOutput> sound = runner.run(
                "ffmpeg",
                {"-hide_banner", "-nostdin", "-y", "-v", "error", "-i", source.string(), "-vn", "-map", "0:a:0",
                 "-ac", "2", "-ar", "48000", "-c:a", "pcm_s16le", audioFile.string()},
                options, stop);
            if (!sound)
                return sound.error();
            return done(true, *existing);
        } else if (ToolError::isCancel(existing.error())) {
            return existing.error();
        }
    }

    fs::path partial = proxy;
    partial.replace_extension("partial.mp4");
    removeQuietly(partial);
    const double duration = std::max(0.001, from->videoDuration);
    ToolRunner::Options options;
    options.timeoutSeconds = std::max(static_cast<long long>(3 * duration), 900LL);
    options.onStdoutLine = progressReader(duration, progress);
    Result<ToolOutput> built = runner.run("ffmpeg", buildArguments(*from, source, partial, audioFile), options, stop);
    if (!built)
        return built.error();
    removeQuietly(proxy);
    std::error_code ec;
    fs::rename(partial, proxy, ec);
    if (ec)
        return fileError("ย้ายไฟล์ย่อไม่ได้", partial, ec);
    Result<MediaProbe> made = MediaProbe::load(proxy, runner, stop);
    if (!made)
        return made.error();
    if (proxyMatches(*made, *from))
        return done(false, *made);
    removeQuietly(proxy);
    return ToolError::invalid(fmt::format("ไฟล์ย่อของ {} ไม่ตรงต้นฉบับ: เฟรม {}/{} · ความยาว {:.3f}/{:.3f} วิ", clip,
                                          made->frames, expectedFrames(*from), made->videoDuration,
                                          from->videoDuration));
}

} // namespace rediv
