#include <cmath>

#include "export/export_pieces.h"
#include "export/ffmpeg_cover.h"
#include "export/runner_ops.h"
#include "runtime/dev_log.h"
#include "runtime/process_runner.h"

namespace rediv::FFmpegExport {

namespace {

void warn(const std::string& message, std::optional<std::string> detail = std::nullopt) {
    DevLog::log(DevLog::Level::warn, "export", message, detail);
}

// A run that ended badly; its error lines are logged unless it was stopped.
bool failedRun(const ProcessResult& result, const std::stop_token& stop) {
    if (result.exitCode == 0 && !result.wasCancelled && !result.timedOut)
        return false;
    if (result.exitCode != 0 && !result.wasCancelled && !stop.stop_requested())
        warn("ส่งออกทีละช่วงไม่สำเร็จ", errorLines(result.stderr));
    return true;
}

} // namespace

std::optional<ProcessResult> encodeInPieces(const PieceRoad& road) {
    const TimelineDocument& document = road.document;
    const PlanRequest& whole = road.request;
    const std::vector<PieceRange> ranges = pieces(document, whole.durations, whole.appPaints, 4.0);
    if (ranges.empty()) {
        warn("ส่งออกทีละช่วง: ไม่มีจุดตัดที่ใช้ได้ — ส่งออกทั้งเส้น");
        return std::nullopt;
    }
    std::error_code error;
    RemovedOnExit folder(road.part.parent_path() / (".mv-pieces-" + shortID()));
    if (std::filesystem::create_directories(folder.path, error), error)
        return std::nullopt;

    const std::stop_token& stop = road.encode.stop;
    const std::string extension = road.part.extension().string().substr(road.part.extension().empty() ? 0 : 1);
    const std::vector<TimelineSegment> shots = mainShots(document);
    const double fps = document.frameRate;
    std::string list = "ffconcat version 1.0\n";
    std::int64_t frames = 0;
    const std::size_t n = ranges.size();
    for (std::size_t k = 0; k < n; ++k) {
        const PieceRange range = ranges[k];
        const double start = static_cast<double>(frames) / (fps > 0 ? fps : 30);
        const std::string name = std::to_string(k) + "." + extension;
        const TimelineSegment& lastShot = shots[range.upper - 1];
        const double lastEnd = lastShot.timelineStart + lastShot.duration;
        const TimelineDocument piece = pieceDocument(document, range, start);
        const double until = k + 1 == n ? 1000000 : lastEnd + 2.0;

        PlanRequest request = whole;
        request.output = (folder.path / name).string();
        if (request.titles)
            request.titles = FFmpegCover::around(*request.titles, start, until, road.work);
        for (TitleLayer& layer : request.titleLayers)
            layer.list = FFmpegCover::around(layer.list, start, until, road.work);
        if (k > 0)
            request.cover.reset();
        request.frameAt.reset();
        request.frameSkipsAhead = true;
        request.piece = PiecePart{start, k + 1 == n};
        const Result<Plan> planned = plan(piece, request);
        if (!planned) {
            warn("ส่งออกทีละช่วง: วางแผนช่วง " + std::to_string(k + 1) + " ไม่ได้ — ส่งออกทั้งเส้น");
            return std::nullopt;
        }
        FrameCount count;
        const double share = road.encode.share;
        const FractionHandler report = road.encode.onProgress;
        const double wholeDuration = std::max(road.wholeDuration, 0.001);
        const std::optional<ProcessResult> result = encode(
            *planned, road.encode, [&count](const std::string& line) { count.read(line); },
            [=](double t) {
                if (report)
                    report(share * 0.97 * std::clamp((start + t) / wholeDuration, 0.0, 1.0));
            });
        if (!result)
            return std::nullopt;
        if (failedRun(*result, stop))
            return result;
        if (stop.stop_requested())
            return result;
        const std::int64_t written = count.n();
        if (written < 1) {
            warn("ส่งออกทีละช่วง: ช่วง " + std::to_string(k + 1) + " ไม่มีภาพ — ส่งออกทั้งเส้น",
                 errorLines(result->stderr));
            return std::nullopt;
        }
        DevLog::log(DevLog::Level::info, "export", "ส่งออกช่วง " + std::to_string(k + 1) + "/" + std::to_string(n) + " เสร็จ",
                    std::to_string(written) + " เฟรม");
        frames += written;
        list += "file '" + name + "'\n";
    }

    const std::filesystem::path listFile = folder.path / "pieces.ffconcat";
    if (!writeText(listFile, list))
        return std::nullopt;
    const std::filesystem::path sound = folder.path / "sound.mov";
    const Plan soundRun = soundPlan(document, sound.string(), whole.silent, whole.missing);
    const std::optional<ProcessResult> rendered =
        encode(soundRun, road.encode, [](const std::string&) {}, [](double) {});
    if (!rendered)
        return std::nullopt;
    if (failedRun(*rendered, stop) || stop.stop_requested())
        return rendered;

    if (road.encode.onProgress)
        road.encode.onProgress(road.encode.share * 0.99);
    ProcessSpec spec(road.encode.ffmpeg,
                     joinArguments(listFile.string(), sound.string(), whole.options, road.part.string()));
    spec.timeout = 1800;
    spec.priority = ProcessSpec::Priority::normal;
    const ProcessRunner::Outcome joined = ProcessRunner::run(spec, std::make_shared<ProcessHandle>(), {}, stop);
    if (!joined || (!joined->launched && !joined->wasCancelled))
        return std::nullopt;
    (void)failedRun(*joined, stop);
    return *joined;
}

} // namespace rediv::FFmpegExport
