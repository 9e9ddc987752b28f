#include "media/stabilize_ffmpeg.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "base/saturating.h"
#include "base/utf8_repair.h"
#include "base/uuid.h"
#include "media/ffmpeg_lines.h"
#include "media/media_info.h"
#include "media/media_source.h"
#include "media/stabilize_cache.h"
#include "platform/atomic_file.h"
#include "platform/file_util.h"
#include "runtime/dev_log.h"
#include "runtime/process_runner.h"
#include "runtime/runtime_path.h"

namespace rediv::StabilizeFFmpeg {

namespace fs = std::filesystem;

namespace {

constexpr double kAnalysisShare = 0.45;

Error failure(std::string message) { return Error::toolFailed(std::move(message)); }

// The last `count` bytes, not starting inside a character.
std::string lastChars(const std::string& text, std::size_t count) {
    std::size_t start = text.size() <= count ? 0 : text.size() - count;
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        ++start;
    return text.substr(start);
}

double fraction(double value, double total) {
    const double f = value / total;
    return std::isnan(f) ? 0 : std::clamp(f, 0.0, 1.0);
}

// "mv-stab-" and eight hex digits in the temporary folder, made exclusively
// and removed with its contents when the object goes.
class WorkFolder {
public:
    static Result<std::unique_ptr<WorkFolder>> make() {
        std::error_code ec;
        const fs::path base = fs::temp_directory_path(ec);
        if (ec)
            return Error::io("หาโฟลเดอร์ชั่วคราวไม่ได้: " + ec.message());
        for (int attempt = 0; attempt < 16; ++attempt) {
            const fs::path path = base / ("mv-stab-" + UUID::random().uuidString().substr(0, 8));
            if (fs::create_directory(path, ec))
                return std::unique_ptr<WorkFolder>(new WorkFolder(path));
            if (ec)
                return Error::fromErrno("mkdir", path.string(), ec.value());
        }
        return Error::io("สร้างโฟลเดอร์ชั่วคราวไม่ได้");
    }
    ~WorkFolder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    explicit WorkFolder(fs::path path) : m_path(std::move(path)) {}
    fs::path m_path;
};

// Removes the partial file on every way out once armed.
struct PartialGuard {
    fs::path path;
    ~PartialGuard() {
        std::error_code ec;
        fs::remove(path, ec);
    }
};

struct Frame {
    long width = 0;
    long height = 0;
};

} // namespace

Window analysedSize(long width, long height) {
    const long aw = std::min(width, 480L);
    const double half = std::round(static_cast<double>(height) * static_cast<double>(aw) /
                                   static_cast<double>(std::max(width, 1L)) / 2);
    return {aw, std::max(2L, 2 * saturatingCast<long>(std::isnan(half) ? 0 : half))};
}

std::vector<std::string> analysisArguments(const std::string& source, Window analysed) {
    return {"-hide_banner", "-nostdin", "-v", "info", "-i", source, "-an", "-sn", "-dn", "-vf",
            "scale=" + std::to_string(analysed.w) + ":" + std::to_string(analysed.h) +
                ",showinfo,vidstabdetect=shakiness=5:accuracy=15:stepsize=6:fileformat=ascii:result=motion.trf",
            "-f", "null", "-"};
}

std::string renderGraph(long width, long height, Window window) {
    const long x0 = (width - window.w) / 2;
    const long y0 = (height - window.h) / 2;
    return "[0:v]format=yuv420p,sendcmd=f=moves.cmd,crop=" + std::to_string(window.w) + ":" +
           std::to_string(window.h) + ":" + std::to_string(x0) + ":" + std::to_string(y0) + ":exact=1,scale=" +
           std::to_string(width) + ":" + std::to_string(height) + ":flags=bicubic,setsar=1[v]";
}

std::vector<std::string> renderArguments(const std::string& source, long width, long height, Window window,
                                         const std::string& partial) {
    return {"-hide_banner", "-nostdin", "-v", "error", "-y", "-i", source, "-filter_complex",
            renderGraph(width, height, window), "-map", "[v]", "-map", "0:a:0?", "-c:v", "libx264", "-crf", "18",
            "-preset", "veryfast", "-c:a", "aac", "-b:a", "192k", "-fps_mode", "passthrough", "-map_metadata", "-1",
            "-write_tmcd", "0", "-movflags", "+faststart", "-progress", "pipe:1", "-nostats", "-f", "mov", partial};
}

namespace {

// libvidstab 1.1 (Debian's ffmpeg 5.1) has no "fileformat" option and writes
// ASCII anyway; the option is passed only where the filter lists it.
bool detectTakesFileFormat(const std::string& ffmpeg) {
    static std::mutex lock;
    static std::map<std::string, bool> known;
    std::lock_guard guard(lock);
    if (auto found = known.find(ffmpeg); found != known.end())
        return found->second;
    ProcessSpec spec(ffmpeg, {"-hide_banner", "-h", "filter=vidstabdetect"});
    spec.timeout = 20;
    Result<ProcessResult> run = ProcessRunner::run(spec);
    const bool takes = run && run->stdout.find("fileformat") != std::string::npos;
    known[ffmpeg] = takes;
    return takes;
}

std::vector<std::string> analysisFor(const std::string& ffmpeg, const std::string& source, Window analysed) {
    std::vector<std::string> args = analysisArguments(source, analysed);
    if (!detectTakesFileFormat(ffmpeg)) {
        std::string& graph = args[10];
        const std::string option = ":fileformat=ascii";
        graph.erase(graph.find(option), option.size());
    }
    return args;
}

} // namespace

Result<fs::path> make(const StabilizeKey& key, const fs::path& cacheDirectory,
                      const std::function<void(double)>& progress, std::stop_token stop) {
    const auto report = [&](double value) {
        if (progress)
            progress(value);
    };
    const std::optional<fs::path> named = MediaSource::filePath(key.source);
    // Only absolute paths reach ffmpeg, so no name is taken for a protocol.
    const fs::path source = named ? fs::absolute(*named).lexically_normal() : fs::path();
    if (!named || !pathExists(source))
        return failure("หาไฟล์ต้นฉบับไม่เจอ");
    const std::optional<std::string> ffmpeg = RuntimePath::which("ffmpeg");
    if (!ffmpeg)
        return failure("ยังไม่มี ffmpeg — กด \"ติดตั้งเครื่องมือ\" ก่อน");
    const std::optional<PixelSize> size = MediaInfo::shownVideoSize(source, stop);
    if (!size)
        return failure("อ่านขนาดภาพของไฟล์ไม่ได้");
    const long width = saturatingCast<long>(size->width);
    const long height = saturatingCast<long>(size->height);
    const double total = std::max(MediaInfo::duration(source, stop).value_or(0), 0.001);

    const fs::path out = StabilizeCache::file(key, cacheDirectory);
    std::error_code ec;
    fs::create_directories(out.parent_path(), ec);
    if (ec)
        return Error::fromErrno("mkdir", out.parent_path().string(), ec.value());
    Result<std::unique_ptr<WorkFolder>> work = WorkFolder::make();
    if (!work)
        return work.error();
    const fs::path folder = (*work)->path();
    const Window analysed = analysedSize(width, height);

    TimeList times;
    ProcessSpec analysis(*ffmpeg, analysisFor(*ffmpeg, source.string(), analysed), folder);
    analysis.timeout = std::max(20 * total, 1800.0);
    analysis.stderrCap = 200000;
    ProcessCallbacks watchTimes;
    watchTimes.onStderrLine = [&](const std::string& line) {
        if (const std::optional<double> t = frameTime(line)) {
            times.append(*t);
            report(kAnalysisShare * fraction(*t, total));
        }
    };
    Result<ProcessResult> analysed1 =
        ProcessRunner::run(analysis, std::make_shared<ProcessHandle>(), std::move(watchTimes), stop);
    if (!analysed1)
        return analysed1.error();
    if (stop.stop_requested() || analysed1->wasCancelled)
        return Error::cancelled("ยกเลิก");
    Result<std::string> trf = readFileBytes(folder / "motion.trf", 1ULL << 30);
    if (analysed1->exitCode != 0 || !trf || !isValidUTF8(*trf)) {
        DevLog::log(DevLog::Level::warn, "stabilize", "วัดการสั่นไม่สำเร็จ", lastChars(analysed1->stderr, 600));
        return failure("วัดการสั่นไม่สำเร็จ");
    }
    const std::vector<StabilizePath::Shift> raw =
        motions(*trf, analysed.w, analysed.h, static_cast<double>(width) / static_cast<double>(analysed.w),
                static_cast<double>(height) / static_cast<double>(analysed.h));
    const std::vector<double> frameTimes = times.all();
    if (raw.empty() || frameTimes.empty()) {
        DevLog::log(DevLog::Level::warn, "stabilize", "วัดการสั่นแล้วไม่ได้เฟรม",
                    "motions " + std::to_string(raw.size()) + " · times " + std::to_string(frameTimes.size()) +
                        " · " + lastChars(analysed1->stderr, 400));
        return failure("ไฟล์นี้ไม่มีภาพให้กันสั่น (" + std::to_string(raw.size()) + "/" +
                       std::to_string(frameTimes.size()) + ")");
    }
    const std::vector<StabilizePath::Shift> corrections = StabilizePath::plan(
        raw, key.level, static_cast<double>(width), static_cast<double>(height));
    const Window crop = window(width, height, zoom(key.level));
    Result<void> written = writeFileAtomically(folder / "moves.cmd", commands(corrections, frameTimes, width, height, crop));
    if (!written)
        return written.error();
    report(kAnalysisShare);

    const fs::path partial = out.string() + ".part";
    PartialGuard removePartial{partial};
    ProcessSpec render(*ffmpeg, renderArguments(source.string(), width, height, crop, partial.string()), folder);
    render.timeout = std::max(30 * total, 1800.0);
    ProcessCallbacks watchRender;
    watchRender.onStdoutLine = [&](const std::string& line) {
        if (const std::optional<double> micros = FFmpegLines::outTimeMicros(line)) {
            const double f = *micros / 1000000 / total;
            report(kAnalysisShare + (1 - kAnalysisShare) * (std::isnan(f) ? 0 : std::clamp(f, 0.0, 1.0)));
        }
    };
    Result<ProcessResult> rendered =
        ProcessRunner::run(render, std::make_shared<ProcessHandle>(), std::move(watchRender), stop);
    if (!rendered)
        return rendered.error();
    if (stop.stop_requested() || rendered->wasCancelled)
        return Error::cancelled("ยกเลิก");
    if (rendered->exitCode != 0 || !pathExists(partial)) {
        DevLog::log(DevLog::Level::warn, "stabilize", "เขียนไฟล์กันสั่นไม่สำเร็จ", lastChars(rendered->stderr, 600));
        return failure("เขียนไฟล์กันสั่นไม่สำเร็จ");
    }
    // A render that another process finished first stays; this one is dropped.
    if (!pathExists(out)) {
        fs::rename(partial, out, ec);
        if (ec)
            return Error::fromErrno("rename", out.string(), ec.value());
    }
    report(1.0);
    DevLog::log(DevLog::Level::info, "stabilize", "ทำไฟล์กันสั่นแล้ว (" + std::string(label(key.level)) + ")",
                source.filename().string() + " · " + std::to_string(raw.size()) + " เฟรม · " +
                    std::to_string(width) + "x" + std::to_string(height));
    return out;
}

} // namespace rediv::StabilizeFFmpeg
