#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "color/color_match.h"
#include "timeline/color_frame.h"
#include "timeline/color_grade.h"
#include "timeline/overlay_placement.h"

// Automatic colour: a grade proposed from a few decoded frames of a shot
// (white balance from grey areas or the mid tones, median brightness to
// middle grey, protected highlights and shadows, a little contrast, skin kept
// warm), and the same over a set of shots, evened out against each other.
// Pure computation on pixel values.
namespace rediv::ColorAuto {

inline constexpr double middleGrey = 0.417;

// Face boxes normalised to the frame, origin bottom-left; one list per frame.
using FaceBox = OverlayPlacement::Rect;
using FaceBoxes = std::vector<std::vector<FaceBox>>;

// How the white balance was found.
struct WBMethod {
    enum class Kind { neutral, greyWorld };
    Kind kind = Kind::greyWorld;
    double fraction = 0; // neutral: the share of sampled pixels that were near-grey

    static WBMethod neutral(double fraction) { return {Kind::neutral, fraction}; }
    static WBMethod greyWorld() { return {}; }
    friend bool operator==(const WBMethod& a, const WBMethod& b) {
        return a.kind == b.kind && (a.kind == Kind::greyWorld || a.fraction == b.fraction);
    }
};

// x: mean of R - B (warm when positive); y: mean of G - (R + B) / 2 (green when positive).
struct Cast {
    double x = 0;
    double y = 0;
    friend bool operator==(const Cast&, const Cast&) = default;
};

struct Result {
    ColorGrade grade; // clamped
    WBMethod method;
    std::int64_t faces = 0;
    bool skinWarm = false;
    double wbScale = 1; // share of the found white balance that was kept
    double medianBefore = 0;
    double medianAfter = 0;
    Cast castBefore;
    Cast castAfter;
    double p98After = 0;
    double p2After = 0;
    std::vector<std::string> notes;
    bool noSignal = false; // too dark or too bright to measure; left as it was

    // One Thai line for the user.
    std::string summary() const;
    // "<1%" below one per cent, else the rounded whole percentage.
    static std::string pct(double share);
};

// The proposal for one shot; none when no pixel could be sampled. `keep` is
// the shot's grade now (its saturation, vibrance and look survive); a step
// below 2 samples every pixel.
std::optional<Result> analyze(const std::vector<ColorFrame>& frames, const std::optional<FaceBoxes>& faces,
                              const std::optional<ColorGrade>& keep, const std::optional<ColorFilter>& mood,
                              const std::optional<bool>& skinWarm, std::int64_t step = 2);

// At most n colours spread over the list by the golden ratio (the list
// itself when it is no longer).
std::vector<ColorPixel> thin(const std::vector<ColorPixel>& colours, std::size_t n);
// The input at which a function rising over [lo, hi] reaches the goal (an
// end when it is reached there or never); at most 16 calls.
double bisect(double lo, double hi, double goal, const std::function<double(double)>& f);

struct ShotInput {
    UUID id;
    std::vector<ColorFrame> frames;
    std::optional<ColorGrade> grade;
};

struct Report {
    std::map<UUID, Result> results;         // every shot that gave an analysis
    std::map<UUID, ColorGrade> grades;      // to apply: the measured shots, evened out when matching ran
    std::optional<std::pair<ColorMatch::Spread, ColorMatch::Spread>> match; // before, after evening out
    std::int64_t unread = 0;                // shots that came without frames

    std::string summary() const;
};

// Analyses every shot and, with `match` and two measured shots or more, moves
// each one's colourfulness half-way and its median brightness fully to the
// set's medians.
Report run(const std::vector<ShotInput>& shots, bool match, const std::optional<ColorFilter>& mood,
           const std::map<UUID, bool>& facePriority = {}, const std::map<UUID, FaceBoxes>& faces = {});

// Faces reach `run` only through its argument: always empty.
std::vector<FaceBox> detectFaces(const ColorFrame& frame);

} // namespace rediv::ColorAuto
