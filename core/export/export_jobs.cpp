#include "export/export_jobs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <thread>

#include "base/uuid.h"
#include "base/text_case.h"
#include "export/export_paths.h"
#include "export/ffmpeg_cover.h"
#include "export/ffmpeg_effects.h"
#include "export/ready_media.h"
#include "platform/file_util.h"
#include "project/project_lock.h"
#include "project/project_repository.h"
#include "runtime/dev_log.h"
#include "runtime/process_runner.h"

namespace rediv {

namespace {

double roundedTo(double value, double scale) { return std::round(value * scale) / scale; }

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : std::string(separator)) + part;
    return out;
}

bool localFile(const std::string& path) { return path.starts_with("/") && isRegularFile(path); }

// A titles list is read before FFmpeg sees it: every picture it names must be
// an existing local file given by an absolute path (FFmpeg would open any
// name, URLs included, with "-safe 0").
bool trustedTitles(const std::string& path, bool windows) {
    if (!ProcessRunner::isAbsolutePath(path, windows) || !isRegularFile(path))
        return false;
    if (!asciiLowercased(path).ends_with(".ffconcat"))
        return false;
    const Result<std::string> text = readFileBytes(path);
    if (!text)
        return false;
    const auto entries = FFmpegCover::ffconcatEntries(*text, std::filesystem::path());
    if (!entries)
        return false;
    return std::all_of(entries->begin(), entries->end(), [](const auto& entry) { return localFile(entry.file); });
}

} // namespace

FFmpegExportJob::FFmpegExportJob(std::string id, std::string projectID, std::filesystem::path destination,
                                 std::optional<std::string> presetID, int titlesMissing,
                                 std::optional<std::string> note)
    : m_id(std::move(id)), m_projectID(std::move(projectID)), m_destination(std::move(destination)),
      m_presetID(std::move(presetID)), m_titlesMissing(titlesMissing), m_note(std::move(note)) {}

JSONValue FFmpegExportJob::json() const {
    std::lock_guard guard(m_lock);
    JSONValue record = JSONValue::object();
    record["job_id"] = m_id;
    record["kind"] = "export";
    record["project_id"] = m_projectID;
    record["state"] = m_state;
    record["progress"] = roundedTo(m_progress, 1000);
    record["output_path"] = m_destination.string();
    record["via"] = "headless-ffmpeg";
    const auto end = m_finishedAt.value_or(std::chrono::steady_clock::now());
    record["elapsed_s"] = roundedTo(std::chrono::duration<double>(end - m_startedAt).count(), 10);
    if (m_presetID)
        record["preset"] = *m_presetID;
    if (m_error)
        record["error"] = *m_error;
    if (m_note)
        record["note"] = *m_note;
    if (m_lufs)
        record["lufs"] = roundedTo(*m_lufs, 100);
    if (m_titlesMissing > 0)
        record["titles_missing"] = static_cast<double>(m_titlesMissing);
    return record;
}

std::string FFmpegExportJob::state() const {
    std::lock_guard guard(m_lock);
    return m_state;
}

void FFmpegExportJob::report(double progress) {
    std::lock_guard guard(m_lock);
    if (m_state != "running")
        return;
    m_progress = progress > 0 ? std::min(progress, 1.0) : 0.0;
}

void FFmpegExportJob::cancel() {
    {
        std::lock_guard guard(m_lock);
        if (m_state != "running")
            return;
        m_state = "cancelled";
        m_finishedAt = std::chrono::steady_clock::now();
    }
    m_stop.request_stop();
}

void FFmpegExportJob::finish(const FFmpegExport::Outcome& outcome) {
    std::lock_guard guard(m_lock);
    if (m_state != "running")
        return;
    m_finishedAt = std::chrono::steady_clock::now();
    if (const auto* failure = std::get_if<FFmpegExport::Failure>(&outcome)) {
        m_state = failure->cancelled ? "cancelled" : "failed";
        if (!failure->cancelled)
            m_error = failure->message;
        return;
    }
    const auto& done = std::get<FFmpegExport::Done>(outcome);
    m_state = "finished";
    m_progress = 1.0;
    m_lufs = done.lufs;
    if (done.note)
        m_note = m_note ? *m_note + " · " + *done.note : *done.note;
}

FFmpegExportJobRegistry& FFmpegExportJobRegistry::shared() {
    static FFmpegExportJobRegistry* registry = new FFmpegExportJobRegistry(); // lives until the process ends
    return *registry;
}

std::shared_ptr<FFmpegExportJob> FFmpegExportJobRegistry::start(const std::string& projectID,
                                                                const std::filesystem::path& destination,
                                                                const std::optional<std::string>& presetID,
                                                                int titlesMissing,
                                                                const std::optional<std::string>& note, Render render) {
    std::string id;
    {
        std::lock_guard guard(m_lock);
        ++m_counter;
        id = "export-" + std::to_string(m_counter) + "-" + asciiLowercased(UUID::random().uuidString().substr(0, 6));
    }
    auto job = std::make_shared<FFmpegExportJob>(id, projectID, destination, presetID, titlesMissing, note);
    {
        std::lock_guard guard(m_lock);
        m_jobs[id] = job;
    }
    DevLog::log(DevLog::Level::info, "export", "MCP ส่งออก (ffmpeg) " + id, destination.string());
    std::thread([job, render = std::move(render)] {
        const FFmpegExport::Outcome outcome =
            render([job](double p) { job->report(p); }, job->stopToken());
        job->finish(outcome);
        DevLog::log(DevLog::Level::info, "export", "MCP ส่งออก " + job->id() + " จบ", job->state());
    }).detach();
    return job;
}

std::shared_ptr<FFmpegExportJob> FFmpegExportJobRegistry::job(const std::string& id) const {
    std::lock_guard guard(m_lock);
    const auto it = m_jobs.find(id);
    return it == m_jobs.end() ? nullptr : it->second;
}

std::shared_ptr<FFmpegExportJob> FFmpegExportJobRegistry::cancel(const std::string& id) {
    std::shared_ptr<FFmpegExportJob> found = job(id);
    if (found)
        found->cancel();
    return found;
}

int FFmpegExportJobRegistry::runningCount() const {
    std::vector<std::shared_ptr<FFmpegExportJob>> jobs;
    {
        std::lock_guard guard(m_lock);
        for (const auto& [id, job] : m_jobs)
            jobs.push_back(job);
    }
    return static_cast<int>(std::count_if(jobs.begin(), jobs.end(), [](const auto& job) { return job->state() == "running"; }));
}

namespace FFmpegExportTool {

double pictureEnd(const TimelineDocument& document) {
    const std::optional<std::size_t> main = document.primaryIndex();
    if (!main)
        return document.duration();
    double end = 0;
    for (const TimelineSegment& segment : document.tracks[*main].segments)
        if (segment.isActive())
            end = std::max(end, segment.timelineStart + segment.duration);
    return end;
}

int titleCount(const TimelineDocument& document) {
    const double end = pictureEnd(document);
    return static_cast<int>(std::count_if(document.overlays.begin(), document.overlays.end(), [end](const OverlayItem& item) {
        return item.start < end && item.start + item.duration > 0;
    }));
}

std::vector<std::string> choiceArgs(const std::optional<std::string>& aspect, std::optional<int> resolution,
                                    std::optional<double> fps, const std::optional<std::string>& format) {
    std::vector<std::string> args;
    if (aspect)
        args.insert(args.end(), {"--aspect", *aspect});
    if (resolution)
        args.insert(args.end(), {"--resolution", std::to_string(*resolution)});
    if (fps) {
        char buffer[64];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *fps);
        std::string text = ec == std::errc() ? std::string(buffer, end) : std::to_string(*fps);
        if (text.find_first_of(".eni") == std::string::npos)
            text += ".0";
        args.insert(args.end(), {"--fps", text});
    }
    if (format)
        args.insert(args.end(), {"--format", *format});
    return args;
}

std::vector<std::string> unsupportedNotes(const TimelineDocument& document, const std::filesystem::path& dir,
                                          bool coverFirstFrame) {
    std::vector<std::string> notes;
    const std::vector<std::string> skipped = FFmpegEffects::skipped(document);
    if (!skipped.empty())
        notes.push_back("เอฟเฟกต์ที่การส่งออกด้วย ffmpeg ยังวาดไม่ได้ ข้ามไป: " + joined(skipped, ", ") +
                        " · effects this export does not draw yet were left out");
    const FFmpegExport::ReadyMediaSource source = FFmpegExport::readyMediaSource();
    const auto ready = source.stabilized(document, dir / "cache");
    const std::size_t pending = source.pendingStabilizations(document, ready).size();
    if (pending > 0)
        notes.push_back("กันสั่น " + std::to_string(pending) +
                        " คลิปยังไม่มีไฟล์ที่ทำกันสั่นแล้ว — ส่งออกภาพตามต้นฉบับ (เครื่องนี้ทำกันสั่นเองไม่ได้) · " +
                        std::to_string(pending) + " stabilised clip(s) exported as shot");
    if (coverFirstFrame && !document.cover)
        notes.push_back("ไม่มีปกคลิป — ไม่ได้ใส่ปกเป็นเฟรมแรก (ตั้งด้วย set_cover)");
    return notes;
}

std::variant<std::shared_ptr<FFmpegExportJob>, ExportPathRefusal> start(const Request& request, Render render,
                                                                        bool windows) {
    using FFmpegExport::Delivery;
    Result<PeekedProject> peeked = Error::internal("");
    {
        std::unique_ptr<ProjectLock> lock = ProjectLock::tryAcquire(request.dir, "Dizezov MCP export");
        if (!lock)
            return ExportPathRefusal("โปรเจกต์ " + request.projectID +
                                     " เปิดอยู่ในแอป (มีล็อกอยู่) — ส่งออกจากในแอปแทน · the project is open in the app; export it there");
        peeked = ProjectRepository::peek(request.dir);
    } // the lock is held only for the read
    if (!peeked)
        return ExportPathRefusal("อ่าน project.json ไม่ได้");
    if (!peeked->file.timeline || !(peeked->file.timeline->duration() > 0))
        return ExportPathRefusal("โปรเจกต์ " + request.projectID +
                                 " ยังไม่มีไทม์ไลน์ที่บันทึกไว้ — เปิดในแอป Dizezov ก่อน (open_in_rediv)");
    const TimelineDocument document = *peeked->file.timeline;

    std::optional<Delivery> delivery;
    if (request.presetID) {
        for (const RedivExportPreset& preset : RedivExportPreset::all())
            if (preset.id == *request.presetID) {
                delivery = Delivery::from(preset);
                break;
            }
        if (!delivery) {
            std::vector<std::string> ids;
            for (const RedivExportPreset& preset : RedivExportPreset::all())
                ids.push_back(preset.id);
            return ExportPathRefusal("unknown preset " + *request.presetID + " — one of " + joined(ids, ", "));
        }
    }
    if (!request.choices.empty()) {
        auto parsed = Delivery::parse(request.choices);
        if (const auto* failure = std::get_if<FFmpegExport::Failure>(&parsed))
            return ExportPathRefusal(failure->message);
        if (const auto& chosen = std::get<std::optional<Delivery>>(parsed)) {
            Delivery base = delivery.value_or(Delivery{std::nullopt, 1080, std::nullopt, ExportContainer::mp4H264});
            const auto named = [&](std::string_view option) {
                return std::find(request.choices.begin(), request.choices.end(), option) != request.choices.end();
            };
            if (named("--aspect"))
                base.aspect = chosen->aspect;
            if (named("--resolution"))
                base.resolution = chosen->resolution;
            if (named("--fps"))
                base.frameRate = chosen->frameRate;
            if (named("--format"))
                base.container = chosen->container;
            delivery = base;
        }
    }

    std::set<std::string> missingSet;
    for (const TimelineTrack& track : document.tracks)
        for (const TimelineSegment& segment : track.segments) {
            const std::string path = FFmpegExport::sourcePath(segment.sourceURL);
            if (!localFile(path))
                missingSet.insert(path);
        }
    const std::vector<std::string> missing(missingSet.begin(), missingSet.end());
    if (!missing.empty() && !request.allowMissing) {
        const std::vector<std::string> first(missing.begin(), missing.begin() + std::min<std::size_t>(4, missing.size()));
        return ExportPathRefusal("ไม่พบไฟล์ต้นฉบับ " + std::to_string(missing.size()) + " ไฟล์: " + joined(first, ", ") +
                                 " (ต่อไดรฟ์/ย้ายไฟล์กลับ หรือส่งออกต่อด้วย allow_missing: true เพื่อให้ช่วงนั้นเป็นภาพดำ) · "
                                 "missing source files");
    }
    if (request.titles && !trustedTitles(*request.titles, windows))
        return ExportPathRefusal(
            "titles ต้องเป็นพาธเต็มของไฟล์ ffconcat ที่มีอยู่ · titles must be the absolute path of an existing ffconcat list");

    const ExportContainer container = delivery ? delivery->container : ExportContainer::mp4H264;
    const std::filesystem::path destination =
        request.output ? *request.output
                       : ExportJobPaths::defaultDestination(request.dir, peeked->file.name.value_or(request.projectID),
                                                            std::string(ExportContainers::fileExtension(container)));
    if (const auto refusal = ExportJobPaths::makeRoom(
            destination, request.overwrite,
            [&](const std::filesystem::path& url) { return ExportJobPaths::readsMedia(document, url, windows); }))
        return ExportPathRefusal(*refusal);
    std::error_code ignored;
    std::filesystem::create_directories(destination.parent_path(), ignored);

    std::vector<std::string> notes;
    int titlesMissing = 0;
    if (!request.titles) {
        titlesMissing = titleCount(document);
        if (titlesMissing > 0) {
            const std::string n = std::to_string(titlesMissing);
            notes.push_back("ส่งออกแบบ headless (ffmpeg): วิดีโอนี้ไม่มีไตเติลและซับ " + n +
                            " รายการ — ตัวอักษรวาดโดยแอป Dizezov ส่งออกจากในแอปถ้าต้องการให้มี · exported WITHOUT its " + n +
                            " titles/captions (the app draws them)");
        }
    }
    if (!missing.empty()) {
        const std::string m = std::to_string(missing.size());
        notes.push_back("ไม่มีไฟล์ต้นฉบับ " + m + " ไฟล์ — ช่วงนั้นเป็นภาพดำและไม่มีเสียง · " + m +
                        " missing source file(s) rendered black/silent");
    }
    for (std::string& note : unsupportedNotes(document, request.dir, request.coverFirstFrame))
        notes.push_back(std::move(note));
    const std::optional<std::string> note = notes.empty() ? std::nullopt : std::optional(joined(notes, " · "));

    auto job = FFmpegExportJobRegistry::shared().start(
        request.projectID, destination, request.presetID, titlesMissing, note,
        [request, render, destination, delivery, document](const FFmpegExport::FractionHandler& progress,
                                                           std::stop_token stop) -> FFmpegExport::Outcome {
            if (render)
                return render(request.dir, destination, delivery, request.titles, document, progress, stop);
            FFmpegExport::RunRequest run;
            run.project = request.dir;
            run.output = destination;
            run.delivery = delivery;
            run.titles = request.titles;
            run.coverFirstFrame = request.coverFirstFrame;
            run.document = document;
            run.allowMissing = request.allowMissing;
            run.onProgress = progress;
            return FFmpegExport::run(run, stop);
        });
    return job;
}

} // namespace FFmpegExportTool

namespace FFmpegExport {

Delivery Delivery::from(const RedivExportPreset& preset) {
    Delivery delivery;
    switch (preset.aspect) {
    case RedivAspect::vertical:
        delivery.aspect = CropAspect::r9x16;
        break;
    case RedivAspect::square:
        delivery.aspect = CropAspect::r1x1;
        break;
    case RedivAspect::wide:
        delivery.aspect = CropAspect::r16x9;
        break;
    }
    const double x = std::round(std::min(preset.renderSize.width, preset.renderSize.height));
    int best = resolutions[0];
    for (int candidate : resolutions)
        if (std::fabs(candidate - x) < std::fabs(best - x))
            best = candidate;
    delivery.resolution = best;
    delivery.frameRate = preset.frameRate;
    delivery.container = preset.format();
    return delivery;
}

} // namespace FFmpegExport
} // namespace rediv
