#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_coding.h"
#include "base/uuid.h"
#include "timeline/enum_cases.h"
#include "timeline/source_piece.h"

namespace rediv {

// The 29 timed looks laid over the whole picture, in picker order.
enum class VideoEffectKind {
    shake, zoomPulse, flashWhite, dipWhite, vignette, letterbox, slowPush, zoomLens, strobe, speedLines,
    flareSweep, lightLeak, bokeh, sparkles, butterflies, hearts, grain, oldFilm, slowPull, dipBlack, snow,
    confetti, rgbSplit, blurIn, mono, mirror, glow, blurWobble, softBlur
};

// The picker groups of the kinds.
enum class VideoEffectGroup { beat, camera, light, sprites };

template <> struct EnumCases<VideoEffectKind> {
    static constexpr std::string_view name = "VideoEffectKind";
    static const std::array<VideoEffectKind, 29> all;
};
template <> struct EnumCases<VideoEffectGroup> {
    static constexpr std::string_view name = "Group";
    static constexpr std::array all{VideoEffectGroup::beat, VideoEffectGroup::camera, VideoEffectGroup::light,
                                    VideoEffectGroup::sprites};
};
std::string_view rawValue(VideoEffectKind kind);
std::string_view rawValue(VideoEffectGroup group);
std::string_view label(VideoEffectGroup group);

namespace VideoEffectKinds {
std::string_view label(VideoEffectKind kind);
VideoEffectGroup group(VideoEffectKind kind);
double defaultDuration(VideoEffectKind kind);
double defaultIntensity(VideoEffectKind kind);
// The effect has a playback-speed setting.
bool hasSpeed(VideoEffectKind kind);
// It moves or scales the picture itself.
bool movesPicture(VideoEffectKind kind);
// It is drawn over the picture.
bool paintsOver(VideoEffectKind kind);
// It changes the picture's pixels.
bool drawsOnPixels(VideoEffectKind kind);
// A steady look over a stretch rather than a short hit.
bool holdsALook(VideoEffectKind kind);
// The icon name.
std::string_view symbol(VideoEffectKind kind);
// The speeds an edit may store.
inline constexpr double speedMin = 0.5;
inline constexpr double speedMax = 2.0;
} // namespace VideoEffectKinds

// One effect placed on the timeline.
struct VideoEffect {
    UUID id = UUID::random();
    VideoEffectKind kind = VideoEffectKind::flashWhite;
    double start = 0;    // timeline seconds
    double duration = 0.3;
    double intensity = 0.8;
    bool linkedToMain = true;
    std::optional<OverlayCutAway> cutAway; // present while its footage is cut away
    std::optional<double> speed;
    std::optional<UUID> trackID;

    // A new effect of the kind at a time (negative or NaN: 0) with the kind's
    // default length and strength.
    static VideoEffect make(VideoEffectKind kind, double at);

    bool isCutAway() const { return cutAway.has_value(); }
    double end() const { return start + duration; }
    bool contains(double timelineTime) const { return start <= timelineTime && timelineTime < end(); }
    // The playback rate: the stored speed (1 when absent) clamped to 0.25 ... 4
    // for kinds with a speed, 1 for the others.
    double rate() const;
    // How strongly a pixel effect applies.
    double pixelAmount() const;

    friend bool operator==(const VideoEffect&, const VideoEffect&) = default;
};

// A missing key takes its default (length and strength by the kind read);
// a wrong type or unknown kind fails the effect, except "speed" and
// "trackID", which read as absent.
template <> struct JSONCoding<VideoEffect> {
    static std::string typeName() { return "VideoEffect"; }
    static Result<VideoEffect> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const VideoEffect& effect);
};

// A shot's stabilise strength; absent means not stabilised.
enum class StabilizeLevel { light, medium, strong };

template <> struct EnumCases<StabilizeLevel> {
    static constexpr std::string_view name = "StabilizeLevel";
    static constexpr std::array all{StabilizeLevel::light, StabilizeLevel::medium, StabilizeLevel::strong};
};
std::string_view rawValue(StabilizeLevel level);

} // namespace rediv
