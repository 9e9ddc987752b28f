#include "export/sound_report_render.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>

#include "base/uuid.h"
#include "export/export_encode.h"
#include "export/export_paths.h"
#include "export/ffmpeg_dialect.h"
#include "export/forward_music.h"
#include "export/sound_graph.h"
#include "runtime/process_runner.h"
#include "timeline/timeline_document.h"

namespace rediv::FFmpegSoundReport {

namespace {

constexpr std::string_view kShape = "aformat=sample_fmts=flt:sample_rates=48000:channel_layouts=stereo";

std::string sixDecimals(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    return buffer;
}

// The samples of a raw float file, copied once out of a read-only mapping;
// empty for a file that is missing or cannot be read.
Samples readPCM(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info {};
    Samples samples;
    if (::fstat(fd, &info) == 0 && info.st_size >= 4) {
        const std::size_t bytes = static_cast<std::size_t>(info.st_size);
        void* mapped = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            samples.resize(bytes / 4);
            std::memcpy(samples.data(), mapped, samples.size() * 4);
            ::munmap(mapped, bytes);
        }
    }
    ::close(fd);
    return samples;
}

bool localFile(const std::string& path) {
    std::error_code error;
    return path.starts_with("/") && std::filesystem::exists(path, error);
}

} // namespace

std::string_view groupName(LaneGroup group) {
    switch (group) {
    case LaneGroup::speech:
        return "speech";
    case LaneGroup::room:
        return "room";
    case LaneGroup::music:
        return "music";
    case LaneGroup::none:
        return "none";
    }
    return "none";
}

std::optional<Plan> plan(const TimelineDocument& document, const std::vector<LanePlan>& lanePlans,
                         const std::set<std::string>& silent, const std::filesystem::path& workDir) {
    std::optional<UUID> mainID;
    for (const TimelineTrack& track : document.tracks)
        if (track.kind == TrackKind::primaryVideo && !track.isHidden) {
            mainID = track.id;
            break;
        }
    Plan result;
    result.duration = document.duration();
    if (!(result.duration > 0))
        return std::nullopt;
    const auto input = [&result](const std::string& path) {
        for (std::size_t i = 0; i < result.inputs.size(); ++i)
            if (result.inputs[i] == path)
                return static_cast<int>(i);
        result.inputs.push_back(path);
        return static_cast<int>(result.inputs.size() - 1);
    };
    const FFmpegExport::SoundGraph graph =
        FFmpegExport::soundGraph(document, mainID, result.duration, silent, {}, input, unavailableForwardMusic());
    std::map<UUID, std::string> padByTrack;
    for (const FFmpegExport::SoundLaneLabel& lane : graph.lanes)
        padByTrack.emplace(lane.track, lane.label);
    for (const LanePlan& lanePlan : lanePlans) {
        std::optional<std::string> pad;
        if (lanePlan.track >= 0 && static_cast<std::size_t>(lanePlan.track) < document.tracks.size())
            if (const auto it = padByTrack.find(document.tracks[static_cast<std::size_t>(lanePlan.track)].id);
                it != padByTrack.end())
                pad = it->second;
        result.lanes.push_back({lanePlan, pad});
    }
    std::vector<std::string> streams;
    for (const FFmpegExport::SoundLaneLabel& lane : graph.lanes)
        streams.push_back(lane.label);
    if (streams.empty())
        return std::nullopt;

    std::map<std::string, std::vector<std::string>> taps;
    const auto tap = [&taps](const std::string& pad) {
        std::vector<std::string>& list = taps[pad];
        list.push_back(pad + "t" + std::to_string(list.size()));
        return "[" + list.back() + "]";
    };
    const std::string length = sixDecimals(result.duration);
    const auto mixChain = [&](const std::vector<std::string>& from, const std::string& label) {
        std::string chain;
        for (const std::string& t : from)
            chain += t;
        chain += from.size() == 1 ? "anull"
                                  : "amix=inputs=" + std::to_string(from.size()) + ":normalize=0:dropout_transition=0";
        return chain + ",atrim=duration=" + length + "," + std::string(kShape) + "[" + label + "]";
    };
    std::vector<std::string> chains = graph.chains;
    const auto addOutput = [&](Output output, const std::vector<std::string>& from, const std::string& name) {
        output.label = "o_" + name;
        output.file = (workDir / (name + ".f32")).string();
        chains.push_back(mixChain(from, output.label));
        result.outputs.push_back(std::move(output));
    };

    std::vector<std::string> everything;
    for (const std::string& stream : streams)
        everything.push_back(tap(stream));
    addOutput({Output::Kind::all}, everything, "all");
    for (std::size_t i = 0; i < result.lanes.size(); ++i)
        if (result.lanes[i].label)
            addOutput({Output::Kind::lane, static_cast<int>(i)}, {tap(*result.lanes[i].label)},
                      "lane" + std::to_string(i));
    for (LaneGroup group : {LaneGroup::speech, LaneGroup::room, LaneGroup::music}) {
        std::vector<std::string> from;
        for (const PlannedLane& lane : result.lanes)
            if (lane.plan.group == group && lane.label)
                from.push_back(tap(*lane.label));
        if (!from.empty())
            addOutput({Output::Kind::group, 0, group}, from, std::string(groupName(group)));
    }
    for (const std::string& stream : streams) {
        const std::vector<std::string>& list = taps[stream];
        if (list.size() == 1) {
            chains.push_back("[" + stream + "]anull[" + list[0] + "]");
            continue;
        }
        std::string split = "[" + stream + "]asplit=" + std::to_string(list.size());
        for (const std::string& name : list)
            split += "[" + name + "]";
        chains.push_back(split);
    }
    for (std::size_t i = 0; i < chains.size(); ++i)
        result.filter += (i ? ";\n" : "") + chains[i];
    return result;
}

std::vector<std::string> Plan::arguments(const std::string& filterScript, std::string_view scriptOption) const {
    std::vector<std::string> list{"-hide_banner", "-nostdin", "-y", "-v", "error"};
    for (const std::string& path : inputs)
        list.insert(list.end(), {"-i", path});
    list.insert(list.end(), {std::string(scriptOption), filterScript});
    for (const Output& output : outputs)
        list.insert(list.end(), {"-map", "[" + output.label + "]", "-c:a", "pcm_f32le", "-f", "f32le", output.file});
    return list;
}

double pcmBytes(const Plan& plan) { return static_cast<double>(plan.outputs.size()) * 384000.0 * plan.duration; }

std::optional<Failure> measure(const TimelineDocument& document, const std::string& ffmpeg,
                               const std::optional<std::string>& ffprobe, SoundReportAssembler& assembler,
                               std::stop_token stop) {
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    FFmpegExport::RemovedOnExit work(temp / ("mv-sound-" + UUID::random().uuidString()));
    if (error || (std::filesystem::create_directories(work.path, error), error))
        return Failure{"สร้างโฟลเดอร์ชั่วคราวไม่ได้: " + error.message()};

    const std::set<std::string> silent = silentFiles(document, ffprobe);
    const std::vector<LanePlan> lanePlans = assembler.lanePlan(document);
    const std::optional<Plan> planned = plan(document, lanePlans, silent, work.path);
    if (!planned)
        return Failure{"วัดเสียงไม่ได้ — ไฟล์คลิปอาจหายหรือไทม์ไลน์ไม่มีเสียง"};
    // A very long clip would fill the disk with PCM: refuse before FFmpeg.
    struct statvfs space {};
    if (::statvfs(work.path.c_str(), &space) == 0 &&
        pcmBytes(*planned) > static_cast<double>(space.f_bavail) * static_cast<double>(space.f_frsize))
        return Failure{"สร้างโฟลเดอร์ชั่วคราวไม่ได้: " + std::generic_category().message(ENOSPC)};

    const std::filesystem::path script = work.path / "graph.filter";
    if (!FFmpegExport::writeText(script, planned->filter))
        return Failure{"เขียนไฟล์กราฟเสียงไม่ได้"};
    const FFmpegDialect dialect = FFmpegDialect::detect(ffmpeg);
    ProcessSpec spec(ffmpeg, planned->arguments(script.string(), dialect.filterScriptOption()));
    spec.timeout = std::max(10 * planned->duration, 120.0);
    const ProcessRunner::Outcome outcome = ProcessRunner::run(spec, std::make_shared<ProcessHandle>(), {}, stop);
    if (!outcome || (!outcome->launched && !outcome->wasCancelled))
        return Failure{"เรียก ffmpeg ไม่ได้"};
    if (outcome->wasCancelled)
        return Failure{"ยกเลิกการวัดเสียงแล้ว"};
    if (outcome->exitCode != 0 || outcome->timedOut)
        return Failure{"ffmpeg วัดเสียงไม่สำเร็จ — " + ProcessResult::tail(outcome->stderr, 3, true)};

    RenderedSound sound;
    const auto fileOf = [&](Output::Kind kind, int lane, LaneGroup group) -> Samples {
        for (const Output& output : planned->outputs)
            if (output.kind == kind && (kind != Output::Kind::lane || output.lane == lane) &&
                (kind != Output::Kind::group || output.group == group))
                return readPCM(output.file);
        return {};
    };
    sound.all = fileOf(Output::Kind::all, 0, LaneGroup::none);
    if (sound.all.empty())
        return Failure{"วัดเสียงไม่ได้ — ไทม์ไลน์ไม่มีเสียง"};
    for (std::size_t i = 0; i < planned->lanes.size(); ++i)
        sound.lanes.push_back(fileOf(Output::Kind::lane, static_cast<int>(i), LaneGroup::none));
    sound.speech = fileOf(Output::Kind::group, 0, LaneGroup::speech);
    sound.room = fileOf(Output::Kind::group, 0, LaneGroup::room);
    sound.music = fileOf(Output::Kind::group, 0, LaneGroup::music);
    for (const PlannedLane& lane : planned->lanes) {
        sound.hasRoom = sound.hasRoom || lane.plan.group == LaneGroup::room;
        sound.hasMusic = sound.hasMusic || lane.plan.group == LaneGroup::music;
    }
    assembler.assemble(document, lanePlans, std::move(sound));
    return std::nullopt;
}

std::set<std::string> silentFiles(const TimelineDocument& document, const std::optional<std::string>& ffprobe) {
    std::set<std::string> candidates;
    for (const TimelineTrack& track : document.tracks)
        for (const TimelineSegment& segment : track.segments)
            candidates.insert(FFmpegExport::sourcePath(segment.sourceURL));
    for (const auto& [clip, voice] : document.voiceAudio)
        candidates.insert(FFmpegExport::sourcePath(voice));
    std::set<std::string> silent;
    for (const std::string& path : candidates) {
        if (!localFile(path)) {
            silent.insert(path);
            continue;
        }
        if (!ffprobe)
            continue;
        ProcessSpec spec(*ffprobe, {"-v", "error", "-select_streams", "a", "-show_entries", "stream=index", "-of",
                                    "csv=p=0", path});
        spec.timeout = 20;
        const ProcessRunner::Outcome outcome = ProcessRunner::run(spec);
        if (!outcome || !outcome->launched || outcome->exitCode != 0)
            continue;
        if (std::string_view(outcome->stdout).find_first_not_of(" \t\r\n") == std::string_view::npos)
            silent.insert(path);
    }
    return silent;
}

} // namespace rediv::FFmpegSoundReport
