#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "timeline/color_frame.h"
#include "timeline/color_grade.h"

namespace rediv::ColorMatch {

// One shot to match: its decoded frames (maybe none) and its grade now.
struct Shot {
    UUID id;
    std::vector<ColorFrame> frames;
    std::optional<ColorGrade> grade;
};

// How far apart a set of shots lies: each figure the largest minus the
// smallest over the shots.
struct Spread {
    double brightness = 0; // p50
    double contrast = 0;   // p98 - p2
    double warmth = 0;
    double greenness = 0;
    double chroma = 0;

    static Spread of(const std::vector<ColorStats>& stats);
    // "ความสว่าง 12 · คอนทราสต์ 3 · อุณหภูมิสี 4 · โทนสี 2 · ความสด 1" (figures × 100).
    std::string text() const;

    friend bool operator==(const Spread&, const Spread&) = default;
};

struct ShotResult {
    UUID id;
    bool isReference = false;
    ColorStats before; // under its current grade
    ColorStats after;  // under the new grade
    ColorGrade grade;
    std::vector<ColorGrade::Slider> limited; // goal beyond the slider's range, in slider order
    bool blown = false;                      // more than 4 % of the raw pixels clipped high
    bool crushed = false;                    // more than 6 % clipped low
    bool noSignal = false;                   // too few mid pixels: left as it was
};

struct Report {
    UUID referenceID;
    std::vector<ShotResult> shots;
    Spread spreadBefore;
    Spread spreadAfter;

    // The new grade of every measured shot, the reference included.
    std::map<UUID, ColorGrade> grades() const;
    // "ความสว่างต่างกัน 12 → 3 · อุณหภูมิสี 4 → 1 · โทนสี 2 → 0" and the counts of problem shots.
    std::string summary() const;
};

// Matches every shot to the reference (given, else the most typical one):
// none when no shot has a frame. Shot ids must be distinct.
std::optional<Report> run(const std::vector<Shot>& shots, const std::optional<UUID>& reference,
                          const std::optional<ColorFilter>& mood, double moodStrength = 0.8, std::int64_t step = 2,
                          const std::set<UUID>& keepWhiteBalance = {});

// Searches exposure, contrast, saturation and (with white balance) temperature
// and tint on a sample of at most 1500 pixels so that its figures meet the
// target; the found grade and the sliders left at a range end short of it.
std::pair<ColorGrade, std::vector<ColorGrade::Slider>> solve(const std::vector<ColorPixel>& pixels,
                                                             const ColorStats& target, const ColorGrade& base,
                                                             std::int64_t rounds = 2, bool whiteBalance = true);

// The most typical shot of `order` that has statistics, by distance from the medians.
std::optional<UUID> autoReference(const std::map<UUID, ColorStats>& stats, const std::vector<UUID>& order);

// The pixels as the grade renders them; a neutral grade returns them unchanged.
std::vector<ColorPixel> graded(const std::vector<ColorPixel>& pixels, const ColorGrade& grade);

// Every frame's pixels at `step`, frame after frame.
std::vector<ColorPixel> pixelsOf(const std::vector<ColorFrame>& frames, std::int64_t step);

} // namespace rediv::ColorMatch
