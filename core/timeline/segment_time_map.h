#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "timeline/speed_curve.h"

namespace rediv {

// The clip-time to source-time map of one shot: a piecewise-linear table whose
// break points lie on ticks of 1/600 s, one constant speed per piece. Maps of
// ramps are built by integrating the curve and kept in a process-wide cache;
// a shot without a ramp has a two-point constant map.
struct SegmentTimeMap {
    static constexpr std::int64_t ticksPerSecond = 600;
    static constexpr double pieceLogStep = 0.04;
    static constexpr std::int64_t minPieceTicks = 10;
    static constexpr std::int64_t maxPieceTicks = 150;

    struct Range {
        double lower = 0;
        double upper = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };

    // The sampled integral of a curve over its window: positions as fractions
    // of the window, log speeds there, and the running mean of 1/speed.
    struct Integral {
        std::vector<double> fractions;
        std::vector<double> logSpeeds;
        std::vector<double> cumulative;

        static Integral of(const SpeedCurve& curve, std::int64_t samples);
        double total() const { return cumulative.empty() ? 0 : cumulative.back(); }
    };

    struct TickPiece {
        std::int64_t clipStart = 0;
        std::int64_t clipLength = 0;
        std::int64_t sourceStart = 0;
        std::int64_t sourceLength = 0;
        friend bool operator==(const TickPiece&, const TickPiece&) = default;
    };

    std::vector<double> clip;   // clip seconds of the break points, first 0
    std::vector<double> source; // source offsets of the same points, first 0
    std::optional<std::vector<std::int64_t>> clipTicks;
    std::optional<std::vector<std::int64_t>> sourceTicks;
    double startSpeed = 1;
    double endSpeed = 1;
    // Clip-second stretches where the ramp runs faster than 2.5x.
    std::vector<Range> fastRanges;

    // Mean of 1/speed over the curve's window, 2048 samples.
    static double inverseMeanSpeed(const SpeedCurve& curve);
    // Uncached build for a shot of `footprintTicks`.
    static SegmentTimeMap build(const SpeedCurve& curve, std::int64_t footprintTicks);
    // Cached maps; ticks are raised to at least 1.
    static SegmentTimeMap curve(const SpeedCurve& curve, std::int64_t footprintTicks);
    // Ticks = duration x 600 rounded (NaN and negatives count as 0), at least 1.
    static SegmentTimeMap curve(const SpeedCurve& curve, double duration);
    static SegmentTimeMap constant(double duration, double speed);

    bool isCurve() const { return clipTicks.has_value(); }
    std::int64_t pieceCount() const;
    double timelineDuration() const { return clip.empty() ? 0 : clip.back(); }
    double sourceDuration() const { return source.empty() ? 0 : source.back(); }

    double sourceOffset(double clipTime) const;
    double clipTime(double sourceOffset) const;
    double pieceSpeed(double clipTime) const;
    std::optional<std::vector<TickPiece>> tickPieces() const;

    // Number of maps in the process-wide cache (it never holds more than 513).
    static std::size_t cachedMapCount();
    static void clearCache();

    friend bool operator==(const SegmentTimeMap&, const SegmentTimeMap&) = default;

private:
    double tailSpeed() const { return clipTicks ? endSpeed : startSpeed; }
};

} // namespace rediv
