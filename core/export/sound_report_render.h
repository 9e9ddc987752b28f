#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace rediv {
struct TimelineDocument;
}

// Renders what an export of a document plays (its own sound graph) as raw
// float PCM, side by side: the whole mix, each report lane and the speech,
// room and music groups, in one FFmpeg run; the samples then make the sound
// report. Also the probe of sources without sound.
namespace rediv::FFmpegSoundReport {

enum class LaneGroup { speech, room, music, none };
std::string_view groupName(LaneGroup group);

// One lane the report lists: a track index, its Thai role and its group.
struct LanePlan {
    int track = 0;
    std::string role;
    LaneGroup group = LaneGroup::none;
    friend bool operator==(const LanePlan&, const LanePlan&) = default;
};

// Interleaved stereo float samples at 48 kHz; empty when nothing sounded.
using Samples = std::vector<float>;

struct RenderedSound {
    Samples all;
    std::vector<Samples> lanes; // one per lane plan, in order
    Samples speech;
    Samples room;
    Samples music;
    bool hasRoom = false;
    bool hasMusic = false;
};

// The sound mix's side of the report: which lanes it lists, and what it
// makes of the rendered samples (lane records, mix figures, engine "ffmpeg").
class SoundReportAssembler {
public:
    virtual ~SoundReportAssembler() = default;
    virtual std::vector<LanePlan> lanePlan(const TimelineDocument& document) const = 0;
    virtual void assemble(const TimelineDocument& document, const std::vector<LanePlan>& lanes,
                          RenderedSound sound) = 0;
};

struct Failure {
    std::string message;
    friend bool operator==(const Failure&, const Failure&) = default;
};

struct Output {
    enum class Kind { all, lane, group };
    Kind kind = Kind::all;
    int lane = 0;                        // for a lane
    LaneGroup group = LaneGroup::none;   // for a group
    std::string label;                   // pad, without brackets
    std::string file;
    friend bool operator==(const Output&, const Output&) = default;
};

struct PlannedLane {
    LanePlan plan;
    std::optional<std::string> label;
};

struct Plan {
    std::vector<std::string> inputs;
    std::string filter;
    std::vector<Output> outputs; // all, lanes, groups (speech, room, music)
    std::vector<PlannedLane> lanes;
    double duration = 0;

    // Everything after the program; the graph is read from `filterScript`
    // with `scriptOption` ("-filter_complex_script" on FFmpeg 5.1).
    std::vector<std::string> arguments(const std::string& filterScript,
                                       std::string_view scriptOption = "-filter_complex_script") const;
};

// None when the document lasts nothing or no lane sounds.
std::optional<Plan> plan(const TimelineDocument& document, const std::vector<LanePlan>& lanePlans,
                         const std::set<std::string>& silent, const std::filesystem::path& workDir);

// Bytes of PCM a plan writes: outputs × 384 000 per second.
double pcmBytes(const Plan& plan);

// Renders and hands the samples to `assembler`; none on success. Leaves
// nothing on disk. Refuses before FFmpeg when the PCM would not fit the
// temporary folder's free space.
std::optional<Failure> measure(const TimelineDocument& document, const std::string& ffmpeg,
                               const std::optional<std::string>& ffprobe, SoundReportAssembler& assembler,
                               std::stop_token stop = {});

// Sources and voice files that are missing (or not local absolute files) or have no audio stream.
std::set<std::string> silentFiles(const TimelineDocument& document, const std::optional<std::string>& ffprobe);

} // namespace rediv::FFmpegSoundReport
