#include "export/export_run.h"

#include <cmath>

#include "base/json_value.h"
#include "base/uuid.h"
#include "cut/cut_master.h"
#include "cut/tool_runner.h"
#include "export/export_encode.h"
#include "export/export_job_paths.h"
#include "export/export_paths.h"
#include "export/export_pieces.h"
#include "export/ffmpeg_cover.h"
#include "export/loudness_master.h"
#include "export/runner_ops.h"
#include "export/sound_report_render.h"
#include "media/cover_renderer.h"
#include "platform/file_replace.h"
#include "platform/file_util.h"
#include "project/project_repository.h"
#include "runtime/dev_log.h"
#include "runtime/kit_locator.h"
#include "runtime/runtime_path.h"

namespace rediv::FFmpegExport {

namespace {

const std::string kCancelled = "ยกเลิกการส่งออกแล้ว";
const std::string kCoverNote = "ส่งออกแล้ว แต่ทำรูปปกไม่สำเร็จ — เลือกปกใหม่ที่ปุ่ม ปก แล้วส่งออกอีกครั้ง";

void removeQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string_view levelLabel(StabilizeLevel level) {
    switch (level) {
    case StabilizeLevel::light:
        return "เบา";
    case StabilizeLevel::medium:
        return "กลาง";
    case StabilizeLevel::strong:
        return "แรง";
    }
    return "กลาง";
}

void addNote(std::optional<std::string>& note, const std::string& sentence) {
    note = note ? *note + " · " + sentence : sentence;
}

Result<TimelineDocument> loadDocument(const RunRequest& request) {
    if (request.document)
        return *request.document;
    // A read that writes nothing: an unreadable project keeps no copy here.
    const Result<PeekedProject> peeked = ProjectRepository::peek(request.project);
    if (!peeked || !peeked->file.timeline)
        return Error::notFound("เปิดโปรเจกต์ไม่ได้: " + request.project.string());
    return *peeked->file.timeline;
}

int rounded(double value) { return static_cast<int>(std::lround(value)); }

// The whole state of one run once the work folder exists.
struct Run {
    const RunRequest& request;
    const RunServices& services;
    std::stop_token stop;
    TimelineDocument document;
    Options options;
    std::string extension;
    std::string ffmpeg;
    FFmpegDialect dialect;
    Prepared prepared;
    std::filesystem::path part;
    std::filesystem::path work;
    std::optional<std::string> coverPicture;
    std::optional<std::string> coverFirstPicture;
    std::optional<std::string> coverNote;
    double share = 1.0;

    PlanRequest mainRequest(const std::map<std::string, std::string>& transfers) const {
        PlanRequest planRequest = preparedRequest(prepared);
        planRequest.output = part.string();
        planRequest.options = options;
        planRequest.titles = request.titles;
        planRequest.titleLayers = request.titleLayers;
        if (coverFirstPicture)
            planRequest.cover = CoverFrame{*coverFirstPicture};
        planRequest.transfers = transfers;
        planRequest.lutFolder = work.string();
        planRequest.appPaints = request.appPaints;
        planRequest.frameSkipsAhead = true;
        planRequest.dialect = dialect;
        planRequest.machine = MachineFacts::withFolder(work.string());
        return planRequest;
    }

    EncodeContext encodeContext() const { return {ffmpeg, dialect, share, request.onProgress, stop}; }

    void coverFailure() {
        const std::string label = document.cover ? document.cover->label() : "";
        DevLog::log(DevLog::Level::warn, "cover", "ทำภาพปกไม่สำเร็จ — ส่งออกโดยไม่มีปก", label);
        coverNote = kCoverNote;
    }

    void coverFallback(double at, const std::filesystem::path& picture) {
        if (prepared.transfers.empty()) {
            coverFailure();
            return;
        }
        FFmpegCover::FrameRequest frame{ffmpeg, dialect, prepared, request.titles, request.titleLayers,
                                        request.appPaints, work, true};
        frame.prepared.transfers.clear();
        if (FFmpegCover::grabFrame(document, at, picture, frame, stop))
            coverPicture = picture.string();
        else
            coverFailure();
    }

    void makeCover() {
        if (!document.cover)
            return;
        const ProjectCover& cover = *document.cover;
        if (cover.isImage()) {
            // Joined as text: a "/" join would drop the folder for an absolute path.
            const std::string picture = request.project.string() + "/" + cover.relativePath;
            if (request.dryRun || isRegularFile(picture))
                coverPicture = picture;
            else
                coverFailure();
            return;
        }
        if (request.dryRun) {
            coverPicture = (work / "cover-frame.png").string();
            return;
        }
        const double at = cover.time;
        const std::filesystem::path picture = work / ("cover-frame-" + shortID() + ".png");
        PlanRequest planRequest = preparedRequest(prepared);
        planRequest.output = picture.string();
        planRequest.titles = request.titles;
        planRequest.titleLayers = request.titleLayers;
        planRequest.lutFolder = work.string();
        planRequest.appPaints = request.appPaints;
        planRequest.frameAt = at;
        planRequest.frameSkipsAhead = true;
        planRequest.dialect = dialect;
        planRequest.machine = MachineFacts::withFolder(work.string());
        const Result<Plan> first = plan(document, planRequest);
        if (!first)
            return coverFallback(at, picture);
        if (planRequest.titles)
            planRequest.titles = FFmpegCover::around(*planRequest.titles, first->duration, std::nullopt, work);
        for (TitleLayer& layer : planRequest.titleLayers)
            layer.list = FFmpegCover::around(layer.list, first->duration, std::nullopt, work);
        const Result<Plan> second = plan(document, planRequest);
        if (!second)
            return coverFallback(at, picture);
        const std::filesystem::path script = work / ("cover-" + shortID() + ".filter");
        if (!writeLuts(second->luts) || !writeText(script, second->filter)) {
            removeQuietly(script);
            return coverFallback(at, picture);
        }
        std::vector<std::string> arguments = withFilterScript(second->arguments, script.string(), dialect);
        arguments.erase(arguments.begin(), arguments.begin() + std::min<std::ptrdiff_t>(3, std::ssize(arguments)));
        const bool made = FFmpegCover::ffmpeg(ffmpeg, arguments, std::max(20 * at, 180.0), stop);
        removeQuietly(script);
        if (made && pathExists(picture))
            coverPicture = picture.string();
        else
            coverFallback(at, picture);
    }

    std::optional<ProcessResult> render(const Plan& main, const std::map<std::string, std::string>& transfers) {
        if (inPieces(document)) {
            PieceRoad road{document, mainRequest(transfers), encodeContext(), part, work, main.duration};
            if (auto outcome = encodeInPieces(road))
                return outcome;
        }
        if (stop.stop_requested())
            return std::nullopt;
        return encode(main, encodeContext());
    }

    Outcome finish(std::optional<ProcessResult> outcome);
};

bool failed(const std::optional<ProcessResult>& outcome) {
    return !outcome || outcome->exitCode != 0 || outcome->timedOut || !outcome->launched;
}

Outcome Run::finish(std::optional<ProcessResult> outcome) {
    const std::filesystem::path& output = request.output;
    if (stop.stop_requested() || (outcome && outcome->wasCancelled)) {
        removeQuietly(part);
        return Failure{kCancelled, true};
    }
    if (failed(outcome)) {
        const std::string detail = outcome ? errorLines(outcome->stderr) : "ffmpeg ไม่ทำงาน";
        DevLog::log(DevLog::Level::warn, "export", "ส่งออกไม่สำเร็จ", detail);
        removeQuietly(part);
        return Failure{"ส่งออกไม่สำเร็จ — " + detail, false};
    }

    Done done;
    done.url = output.string();
    std::optional<std::string> note;
    done.missing = static_cast<int>(prepared.missing.size());
    if (done.missing > 0)
        note = "ส่งออกโดยไม่มีไฟล์ต้นฉบับ " + std::to_string(done.missing) + " ไฟล์ — ช่วงนั้นเป็นภาพดำและไม่มีเสียง";

    const std::filesystem::path master = sidecarFile(output, "master", extension);
    std::filesystem::path keep = part;
    if (options.master) {
        if (request.onProgress)
            request.onProgress(share);
        const std::optional<HouseScripts::Command> command =
            services.masterCommand ? services.masterCommand()
                                   : CutMaster::script(KitLocator::current().kitRoot);
        Result<CutMaster::Loudness> loudness = Error::internal("");
        if (command) {
            ToolRunner runner;
            loudness = CutMaster::master(part, master, *command, runner, stop);
        } else {
            loudness = loudnormMaster(part, master, ffmpeg, options.audioBitrate, options.audioArguments(), stop);
        }
        if (loudness) {
            done.lufs = loudness->lufs;
            done.truePeak = loudness->truePeak;
            keep = master;
        } else if (stop.stop_requested()) {
            removeQuietly(part);
            removeQuietly(master);
            return Failure{kCancelled, true};
        } else {
            addNote(note, "ส่งออกแล้ว แต่ปรับความดังเสียง (−14 LUFS / TP −1) ไม่สำเร็จ: " + loudness.error().message);
        }
    }

    // One rename: a failed move leaves the old output, the part and the master as they were.
    if (const Result<void> moved = mvReplace(output, keep); !moved)
        return Failure{"เก็บไฟล์ไม่ได้: " + moved.error().message, false};
    removeQuietly(part);
    removeQuietly(master);

    if (coverPicture) {
        const std::filesystem::path poster = CoverRenderer::sidecarURL(output);
        const int width = rounded(document.renderSize.width);
        const int height = rounded(document.renderSize.height);
        if (FFmpegCover::writeJPEG(*coverPicture, width, height, poster, ffmpeg, stop)) {
            done.coverSidecar = poster.string();
            (void)FFmpegCover::embed(poster, output, ffmpeg, stop);
        } else {
            addNote(note, kCoverNote);
        }
        done.startsWithCover = coverFirstPicture.has_value();
    } else if (coverNote) {
        addNote(note, *coverNote);
    }
    done.note = note;
    return done;
}

} // namespace

std::filesystem::path sidecarFile(const std::filesystem::path& output, std::string_view kind,
                                  std::string_view extension) {
    std::filesystem::path file = output;
    file.replace_extension(std::string(kind) + "." + std::string(extension));
    return file;
}

Outcome run(const RunRequest& request, std::stop_token stop, const RunServices& services) {
    Result<TimelineDocument> loaded = loadDocument(request);
    if (!loaded)
        return Failure{loaded.error().message, false};
    Run state{request, services, stop, std::move(*loaded), request.options, {}, {}, FFmpegDialect::debian51(),
              {},      {},       {},   {},                {},              {},  {}};
    if (request.delivery) {
        state.document = request.delivery->apply(state.document);
        state.options.container = request.delivery->container;
    }
    state.extension = std::string(ExportContainers::fileExtension(state.options.container));

    const std::optional<std::string> ffmpeg = services.ffmpeg ? services.ffmpeg : RuntimePath::which("ffmpeg");
    if (!ffmpeg)
        return Failure{"ยังไม่มี ffmpeg — กด \"ติดตั้งเครื่องมือ\" ก่อน", false};
    state.ffmpeg = *ffmpeg;
    state.dialect = services.dialect ? *services.dialect : FFmpegDialect::detect(*ffmpeg);

    if (ExportJobPaths::readsMedia(state.document, request.output, false))
        return Failure{"ไฟล์ปลายทางเป็นคลิปต้นฉบับของโปรเจกต์ — ส่งออกทับไม่ได้: " + request.output.string(), false};

    const ReadyMediaSource ready = services.readyMedia ? *services.readyMedia : readyMediaSource();
    PrepareSources sources = services.prepare;
    if (!sources.mattes)
        sources.mattes = ready.mattes;
    if (!sources.stabilized)
        sources.stabilized = ready.stabilized;
    if (!sources.silent)
        sources.silent = [](const TimelineDocument& document, const std::optional<std::string>& ffprobe) {
            return FFmpegSoundReport::silentFiles(document, ffprobe);
        };
    Result<Prepared> prepared = prepare(state.document, request.allowMissing, request.project, sources);
    if (!prepared)
        return Failure{prepared.error().message, prepared.error().code == ErrorCode::Cancelled};
    state.prepared = std::move(*prepared);

    if (ready.pendingStabilizations) {
        const std::vector<StabilizeKey> pending = ready.pendingStabilizations(state.document, state.prepared.stabilized);
        if (!pending.empty()) {
            std::string detail;
            for (const StabilizeKey& key : pending) {
                if (!detail.empty())
                    detail += ", ";
                detail += std::filesystem::path(sourcePath(key.source)).filename().string() + " · " +
                          std::string(levelLabel(key.level));
            }
            DevLog::log(DevLog::Level::warn, "export", "กันสั่นยังไม่มีไฟล์ — ส่งออกภาพตามต้นฉบับ", detail);
        }
    }
    std::size_t pendingMattes = 0;
    for (const MatteKey& key : state.document.pendingMattes(state.prepared.mattes))
        if (!state.prepared.missing.contains(sourcePath(key.source)))
            ++pendingMattes;
    if (pendingMattes > 0 && !request.dryRun)
        return Failure{"ตัดพื้นหลังยังไม่เสร็จ " + std::to_string(pendingMattes) +
                           " คลิป — รอแถบในแท็บ \"พื้นหลัง\" ถึง 100% แล้วค่อยส่งออก (หรือเอาติ๊กตัดพื้นหลังออก)",
                       false};

    state.part = sidecarFile(request.output, "part", state.extension);
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    // The work folder goes on every way out once it exists.
    RemovedOnExit work(temp / ("mv-export-" + UUID::random().uuidString()));
    if (error || (std::filesystem::create_directories(work.path, error), error))
        return Failure{"สร้างโฟลเดอร์ชั่วคราวไม่ได้: " + error.message(), false};
    state.work = work.path;

    state.makeCover();
    if (state.coverPicture && request.coverFirstFrame.value_or(true)) {
        state.coverFirstPicture = state.coverPicture;
        DevLog::log(DevLog::Level::info, "cover", "ใส่ปกเป็นเฟรมแรก", std::to_string(coverFrameCount) + " เฟรม");
    }

    const Result<Plan> main = plan(state.document, state.mainRequest(state.prepared.transfers));
    if (!main)
        return Failure{main.error().message, false};

    if (request.dryRun) {
        JSONValue line = JSONValue::object();
        line["type"] = "plan";
        line["ffmpeg"] = state.ffmpeg;
        JSONValue arguments = JSONValue::array();
        for (const std::string& argument : main->arguments)
            arguments.push(argument);
        line["arguments"] = std::move(arguments);
        line["duration"] = main->duration;
        line["width"] = static_cast<double>(static_cast<std::int64_t>(state.document.renderSize.width));
        line["height"] = static_cast<double>(static_cast<std::int64_t>(state.document.renderSize.height));
        line["fps"] = state.document.frameRate;
        if (services.writeLine)
            services.writeLine(line);
        else
            write(line);
        Done done;
        done.url = request.output.string();
        return done;
    }

    state.share = state.options.master ? 0.85 : 1.0;
    std::optional<ProcessResult> outcome = state.render(*main, state.prepared.transfers);
    const bool retry = !state.prepared.transfers.empty() && !stop.stop_requested() &&
                       (!outcome || (!outcome->wasCancelled && outcome->exitCode != 0));
    if (retry) {
        if (const Result<Plan> again = plan(state.document, state.mainRequest({})))
            return state.finish(state.render(*again, {}));
    }
    return state.finish(std::move(outcome));
}

} // namespace rediv::FFmpegExport
