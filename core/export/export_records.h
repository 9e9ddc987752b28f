#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "media/export_preset.h"
#include "timeline/matte_key.h"
#include "timeline/stabilize_key.h"

namespace rediv::FFmpegExport {

// The encoder settings of one export.
struct Options {
    int crf = 18;
    std::string preset = "medium";
    std::string audioBitrate = "192k";
    bool master = true;
    ExportContainer container = ExportContainer::mp4H264;

    // Video list of the container, the sound arguments, "+faststart" and the BT.709 tags.
    std::vector<std::string> encodeArguments() const;
    std::vector<std::string> audioArguments() const;
    // "mov" for the three MOV containers, else "mp4".
    std::string muxer() const;

    friend bool operator==(const Options&, const Options&) = default;
};

// The colour tags written into every output.
inline const std::array<std::string_view, 8> rec709Tags{"-colorspace", "bt709", "-color_primaries", "bt709",
                                                        "-color_trc",  "bt709", "-color_range",     "tv"};

// One planned FFmpeg run. Input number n of the graph is `inputs[n]`.
struct Plan {
    std::vector<std::string> inputs;
    std::string filter;
    std::vector<std::string> arguments; // everything after the program's name
    double duration = 0;
    std::map<std::string, std::string> luts; // ".cube" path -> file text, written before FFmpeg starts

    friend bool operator==(const Plan&, const Plan&) = default;
};

// The planner's one refusal.
struct PlanError {
    enum class Kind { noPicture };
    Kind kind = Kind::noPicture;

    std::string description() const;
    friend bool operator==(const PlanError&, const PlanError&) = default;
};

// A stream of title pictures drawn by the app, laid under the track `under`.
struct TitleLayer {
    UUID under;
    std::string list; // an "ffconcat" list
    friend bool operator==(const TitleLayer&, const TitleLayer&) = default;
};

struct CoverFrame {
    std::string picture;
    friend bool operator==(const CoverFrame&, const CoverFrame&) = default;
};

// Output frames over which the cover picture is drawn.
inline constexpr int coverFrameCount = 2;

struct SoundLaneLabel {
    UUID track;
    std::string label; // without brackets
};

// The sound side of a graph: complete chains and the label of each lane.
struct SoundGraph {
    std::vector<std::string> chains;
    std::vector<SoundLaneLabel> lanes;
};

// Facts about the sources, collected before planning.
struct Prepared {
    std::map<std::string, double> durations;
    std::map<std::string, std::string> transfers;
    std::set<std::string> untagged;
    std::set<std::string> missing;
    std::map<MatteKey, std::string> mattes;
    std::map<StabilizeKey, std::string> stabilized;
    std::set<std::string> silent;
};

// One piece of a piecewise export.
struct PiecePart {
    double start = 0;
    bool isLast = false;
    friend bool operator==(const PiecePart&, const PiecePart&) = default;
};

// The success of an export.
struct Done {
    std::string url;
    std::optional<double> lufs;
    std::optional<double> truePeak;
    std::optional<std::string> note;
    int missing = 0;
    std::optional<std::string> coverSidecar;
    bool startsWithCover = false;
    friend bool operator==(const Done&, const Done&) = default;
};

// The failure of an export operation; `cancelled` only when the user stopped it.
struct Failure {
    std::string message;
    bool cancelled = false;
    friend bool operator==(const Failure&, const Failure&) = default;
};

// The latest "frame=" value of an FFmpeg progress stream.
class FrameCount {
public:
    void read(std::string_view line);
    std::int64_t n() const;

private:
    mutable std::mutex m_lock;
    std::int64_t m_n = 0;
};

inline constexpr std::string_view flag = "--export";
inline constexpr std::array<std::string_view, 7> capabilities{
    "title_groups", "cover_first_frame", "app_paints", "main_holes", "hidden_main", "background_lane",
    "sound_past_picture"};

// Extra encoder arguments of one piece of a piecewise export.
std::vector<std::string> pieceEncoder(const Options& options, int width, int height, std::uint64_t memory,
                                      int cores);

} // namespace rediv::FFmpegExport
