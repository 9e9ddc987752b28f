#include "media/preview_proxy.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "base/content_hash.h"
#include "base/graphemes.h"
#include "base/text_case.h"
#include "base/unicode_text.h"
#include "media/ffmpeg_lines.h"
#include "media/media_info.h"
#include "media/source_stamp.h"
#include "platform/file_lock.h"
#include "platform/file_util.h"
#include "runtime/process_runner.h"
#include "runtime/runtime_path.h"

namespace rediv::PreviewProxy {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSpace = " \t\r\n\v\f";

std::string trimmedLower(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return "";
    return asciiLowercased(text.substr(first, text.find_last_not_of(kSpace) - first + 1));
}

std::string fileName(const fs::path& file) { return file.filename().string(); }

struct Encode {
    std::optional<ProcessResult> result;
};

Encode encode(const std::string& ffmpeg, const fs::path& source, const fs::path& partial,
              const std::optional<std::string>& tone, double duration,
              const std::function<void(double)>& onProgress, std::stop_token stop) {
    ProcessSpec spec(ffmpeg, arguments(source.string(), partial.string(), tone));
    spec.timeout = std::max(6 * duration, 600.0);
    spec.priority = ProcessSpec::Priority::normal;
    ProcessCallbacks callbacks;
    callbacks.onStdoutLine = [&](const std::string& line) {
        const std::optional<double> micros = FFmpegLines::outTimeMicros(line);
        if (micros && onProgress)
            onProgress(std::clamp(*micros / 1000000 / duration, 0.0, 1.0));
    };
    Result<ProcessResult> run =
        ProcessRunner::run(spec, std::make_shared<ProcessHandle>(), std::move(callbacks), std::move(stop));
    if (!run)
        return {};
    return {*run};
}

bool succeeded(const Encode& encoded) {
    return encoded.result && encoded.result->exitCode == 0 && !encoded.result->timedOut &&
           !encoded.result->wasCancelled;
}

Outcome encodeAndStore(const std::string& ffmpeg, const std::string& ffprobe, const fs::path& source,
                       const fs::path& proxy, double duration, const std::function<void(double)>& onProgress,
                       std::stop_token stop) {
    const std::optional<std::string> t = transfer(source, ffprobe);
    const bool hdr = t && isHDR(*t);
    std::error_code ec;
    fs::create_directories(proxy.parent_path(), ec);
    fs::path partial = proxy;
    partial.replace_extension("part.mp4");
    fs::remove(partial, ec);

    Encode encoded = encode(ffmpeg, source, partial, hdr ? t : std::nullopt, duration, onProgress, stop);
    if (hdr && !succeeded(encoded) && !stop.stop_requested())
        encoded = encode(ffmpeg, source, partial, std::nullopt, duration, onProgress, stop);
    if (!succeeded(encoded)) {
        fs::remove(partial, ec);
        const std::string tail =
            encoded.result ? Graphemes::prefix(ProcessResult::tail(encoded.result->stderr, 3, true), 200) : "";
        return Outcome::failed("ทำไฟล์พรีวิวไม่สำเร็จ — " + tail);
    }
    const std::optional<double> made = MediaInfo::duration(partial, stop);
    if (!made || std::abs(*made - duration) > 0.1) {
        fs::remove(partial, ec);
        return Outcome::failed("ไฟล์พรีวิวยาวไม่ตรงกับต้นฉบับ — ไม่ใช้");
    }
    if (pathExists(proxy) && !fs::remove(proxy, ec))
        return Outcome::failed("เก็บไฟล์พรีวิวไม่ได้: " + ec.message());
    fs::rename(partial, proxy, ec);
    if (ec)
        return Outcome::failed("เก็บไฟล์พรีวิวไม่ได้: " + ec.message());
    return Outcome::ready(proxy);
}

} // namespace

fs::path directory(const AppRuntime& runtime) { return runtime.root / "cache" / "preview-proxies"; }

std::optional<fs::path> proxyURL(const fs::path& source, const AppRuntime& runtime) {
    const fs::path standard = fs::absolute(source).lexically_normal();
    const std::optional<SourceStamp> stamp = SourceStamp::read(standard);
    if (!stamp)
        return std::nullopt;
    return directory(runtime) / (sha256Hex(stamp->keyText(standard)).substr(0, 24) + ".mp4");
}

Outcome make(const fs::path& given, const AppRuntime& runtime, const std::function<void(double)>& onProgress,
             std::stop_token stop) {
    // Only absolute paths reach ffmpeg, so no name is taken for a protocol.
    const fs::path source = fs::absolute(given).lexically_normal();
    const std::string name = fileName(source);
    if (!pathExists(source))
        return Outcome::failed("ไม่พบไฟล์ " + name);
    const std::optional<fs::path> proxy = proxyURL(source, runtime);
    if (!proxy)
        return Outcome::failed("ไม่พบไฟล์ " + name);
    const std::optional<std::string> ffmpeg = RuntimePath::which("ffmpeg");
    const std::optional<std::string> ffprobe = ffmpeg ? RuntimePath::which("ffprobe") : std::nullopt;
    if (!ffmpeg || !ffprobe)
        return Outcome::failed("ยังไม่มี ffmpeg — กด \"ติดตั้งเครื่องมือ\" ก่อน");
    const std::optional<double> duration = MediaInfo::duration(source, stop);
    if (!duration || !(*duration > 0))
        return Outcome::failed("อ่านความยาวของ " + name + " ไม่ได้");

    // One writer per proxy name: another process's encode in progress is
    // waited for, never deleted, and its proxy is then reused.
    std::error_code ec;
    fs::create_directories(proxy->parent_path(), ec);
    std::shared_ptr<FileLock> lock = FileLock::lock(proxy->string() + ".lock");
    const std::optional<double> existing = MediaInfo::duration(*proxy, stop);
    if (existing && std::abs(*existing - *duration) <= 0.05)
        return Outcome::ready(*proxy);
    return encodeAndStore(*ffmpeg, *ffprobe, source, *proxy, *duration, onProgress, std::move(stop));
}

std::optional<std::string> transfer(const fs::path& source, const std::string& ffprobe) {
    ProcessSpec spec(ffprobe, {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=color_transfer",
                               "-of", "default=noprint_wrappers=1:nokey=1", source.string()});
    spec.timeout = 20;
    Result<ProcessResult> run = ProcessRunner::run(spec);
    if (!run)
        return std::nullopt;
    return trimmedLower(run->stdout);
}

bool isHDR(std::string_view transfer) {
    const std::string name = trimmedLower(transfer);
    return name == "arib-std-b67" || name == "smpte2084";
}

std::string toneMap(std::string_view transfer) {
    return "zscale=tin=" + std::string(transfer) +
           ":pin=bt2020:min=bt2020nc:t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=hable:desat=0,"
           "zscale=t=bt709:m=bt709:r=tv";
}

std::vector<std::string> arguments(const std::string& source, const std::string& output,
                                   const std::optional<std::string>& transfer) {
    const std::string side = std::to_string(longSide);
    const std::string scale = "scale='if(gte(iw,ih),min(" + side + ",iw),-2)':'if(gte(iw,ih),-2,min(" + side +
                              ",ih))'";
    const std::string filter = (transfer ? toneMap(*transfer) + "," : std::string()) + scale + ",format=yuv420p";
    return {"-hide_banner", "-nostdin", "-y",      "-i",        source,   "-map",   "0:v:0",     "-map",
            "0:a:0?",       "-vf",      filter,    "-fps_mode", "passthrough", "-c:v", "libx264", "-preset",
            "veryfast",     "-crf",     "26",      "-g",        "30",     "-c:a",   "aac",       "-b:a",
            "128k",         "-ac",      "2",       "-movflags", "+faststart", "-progress", "pipe:1", "-nostats",
            output};
}

void write(const JSONValue& object) {
    static std::mutex out;
    Result<std::string> text = writeJSON(object);
    std::string line = text ? *text : std::string("{}");
    line += '\n';
    std::lock_guard guard(out);
    (void)writeAllBytes(STDOUT_FILENO, line);
}

} // namespace rediv::PreviewProxy
