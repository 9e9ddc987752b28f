#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "base/json_coding.h"
#include "timeline/enum_cases.h"

namespace rediv {

// One control point of a speed ramp: a position along the curve's domain and
// the playback speed there (2 = twice as fast).
struct SpeedPoint {
    double x = 0;
    double speed = 1;

    friend bool operator==(const SpeedPoint&, const SpeedPoint&) = default;
};

// The named ramps; `custom` is a hand-drawn or altered curve.
enum class SpeedCurvePreset { custom, montage, hero, bullet, jumpCut, flashIn, flashOut };

template <> struct EnumCases<SpeedCurvePreset> {
    static constexpr std::string_view name = "SpeedCurvePreset";
    static constexpr std::array all{SpeedCurvePreset::custom,  SpeedCurvePreset::montage, SpeedCurvePreset::hero,
                                    SpeedCurvePreset::bullet,  SpeedCurvePreset::jumpCut, SpeedCurvePreset::flashIn,
                                    SpeedCurvePreset::flashOut};
};
std::string_view rawValue(SpeedCurvePreset preset);

struct SpeedCurve;

// The table, names and curve of each preset.
namespace SpeedCurvePresets {
// The six named ramps, without `custom`.
inline constexpr std::array standard{SpeedCurvePreset::montage, SpeedCurvePreset::hero,
                                     SpeedCurvePreset::bullet,  SpeedCurvePreset::jumpCut,
                                     SpeedCurvePreset::flashIn, SpeedCurvePreset::flashOut};
const std::vector<SpeedPoint>& points(SpeedCurvePreset preset);
std::string_view thaiName(SpeedCurvePreset preset);
std::string_view englishName(SpeedCurvePreset preset);
std::string_view summary(SpeedCurvePreset preset);
// The preset's table as a full-domain curve.
SpeedCurve curve(SpeedCurvePreset preset);
} // namespace SpeedCurvePresets

// The speed ramp of one shot. The shot plays the window `domainStart` ...
// `domainEnd` of the curve; split or trimmed pieces keep the points and
// narrow the window, so points may lie outside it. Speeds are interpolated in
// log space with monotone cubic tangents.
struct SpeedCurve {
    static constexpr double minSpeed = 0.1;
    static constexpr double maxSpeed = 10;
    static constexpr double minPointGap = 0.02;
    static constexpr int maxPoints = 12;
    // Speeds above this count as fast: the shot's own sound may be muted there.
    static constexpr double fastMuteThreshold = 2.5;

    std::vector<SpeedPoint> points{{0, 1}, {1, 1}};
    SpeedCurvePreset preset = SpeedCurvePreset::custom;
    double domainStart = 0;
    double domainEnd = 1;
    std::optional<bool> muteFast;

    SpeedCurve() = default;
    // Sanitises the points and falls back to the window 0 ... 1 when the given
    // one is not finite or not wider than 0.000001.
    SpeedCurve(std::vector<SpeedPoint> points, SpeedCurvePreset preset = SpeedCurvePreset::custom,
               double domainStart = 0, double domainEnd = 1, std::optional<bool> muteFast = std::nullopt);

    // Drops unusable points, clamps speeds to 0.1 ... 10, sorts by x, thins
    // points closer than 0.02 and keeps at most 12; never empty.
    static std::vector<SpeedPoint> sanitized(std::vector<SpeedPoint> points);
    // A constant ramp at `speed` (clamped; unusable speeds give 1).
    static SpeedCurve flat(double speed);

    bool mutesFastParts() const { return muteFast.value_or(true); }
    bool isFullDomain() const;

    // Slopes of log speed at each point (one zero for fewer than two points).
    static std::vector<double> tangents(const std::vector<SpeedPoint>& points);
    static double logSpeed(const std::vector<SpeedPoint>& points, const std::vector<double>& tangents, double x);
    double logSpeedAtCurve(double x) const;
    // The speed at a fraction of the domain window.
    double speedAtClipFraction(double fraction) const;
    // Clip seconds to play the curve from `from` to `to` (negative backwards),
    // `perUnit` scaling domain units to seconds.
    double clipSeconds(double from, double to, double perUnit) const;
    // The position reached after `clipSeconds` from `from` (backwards when negative).
    double position(double clipSeconds, double from, double perUnit) const;

    // The same ramp over fractions `from` ... `to` of the current window.
    SpeedCurve restricted(double from, double to) const;
    // Points inside the window, as fractions of it.
    std::vector<SpeedPoint> visiblePoints() const;
    // The window baked into a full-domain curve.
    SpeedCurve baked() const;

    friend bool operator==(const SpeedCurve&, const SpeedCurve&) = default;
};

// Strict: "x" and "speed" must be numbers.
template <> struct JSONCoding<SpeedPoint> {
    static std::string typeName() { return "SpeedPoint"; }
    static Result<SpeedPoint> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const SpeedPoint& point);
};

// Lenient inside: fails only when the value is not an object. The window is
// written only when it is not the full domain.
template <> struct JSONCoding<SpeedCurve> {
    static std::string typeName() { return "SpeedCurve"; }
    static Result<SpeedCurve> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const SpeedCurve& curve);
};

} // namespace rediv
