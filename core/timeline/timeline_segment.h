#pragma once

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "base/uuid.h"
#include "timeline/background_removal.h"
#include "timeline/color_grade.h"
#include "timeline/insert_frame.h"
#include "timeline/keyframe.h"
#include "timeline/picture_trim.h"
#include "timeline/shot_timing.h"
#include "timeline/speed_curve.h"
#include "timeline/split_prior.h"
#include "timeline/timeline_kinds.h"
#include "timeline/transition_kind.h"
#include "timeline/video_effect.h"

namespace rediv {

// One piece of media on a track. Times are seconds: `timelineStart` and
// `duration` on the timeline, `sourceStart` in the source file; clip time t
// (0 at the segment's start) plays source time sourceStart + speed × t, or
// follows the speed curve when there is one.
struct TimelineSegment {
    UUID id = UUID::random();
    std::string sourceURL; // absolute URL text
    double sourceStart = 0;
    double duration = 0;
    double timelineStart = 0;
    SegmentState state = SegmentState::active;
    Provenance provenance = Provenance::ai;
    std::string label;
    double scale = 1;
    double offsetX = 0; // fraction of the canvas width
    double offsetY = 0; // fraction of the canvas height
    double rotationDegrees = 0;
    double opacity = 1;
    std::vector<Keyframe> keyframes; // all properties mixed, in no required order
    double transitionOutSeconds = 0; // 0 is a hard cut
    TransitionKind transitionKind = TransitionKind::dissolve;
    std::map<std::string, double> transitionParams;
    double speed = 1;
    std::optional<SpeedCurve> speedCurve; // governs the clip-to-source mapping when present
    std::optional<double> audioVolume; // absent: the track's volume applies
    double audioFadeIn = 0;
    double audioFadeOut = 0;
    std::optional<BackgroundRemoval> backgroundRemoval;
    std::optional<ColorGrade> color;
    std::optional<InsertFrame> insertFrame;
    std::optional<StabilizeLevel> stabilize;
    std::optional<bool> linkedToMain;
    std::optional<bool> audioMuted;
    std::optional<bool> voiceOver;
    std::optional<bool> fromFootage;
    std::optional<SoundStem> stem;
    std::optional<std::string> soundFile;
    std::optional<std::int64_t> speaker;
    std::optional<SplitPrior> splitPrior;
    std::optional<PictureTrim> pictureTrim;

    bool isActive() const { return state != SegmentState::ignored; }
    bool isProposedCut() const { return state == SegmentState::proposedCut; }
    double timelineEnd() const { return timelineStart + duration; }
    // Start inclusive, end exclusive; NaN gives false.
    bool containsTimelineTime(double t) const { return timelineStart <= t && t < timelineEnd(); }
    // Source seconds the segment plays.
    double sourceConsumed() const;
    double sourceEnd() const { return sourceStart + sourceConsumed(); }
    // Source time shown at timeline time t (extrapolated outside the segment).
    double sourceTimeForTimeline(double t) const { return sourceTimeAtClipTime(t - timelineStart); }
    // Timeline time at which source time `sourceTime` plays (extrapolated outside the segment).
    double timelineTimeForSource(double sourceTime) const { return timelineStart + clipTimeAtSourceTime(sourceTime); }
    bool isVoiceOver() const { return voiceOver.value_or(false); }
    bool isFromFootage() const { return fromFootage.value_or(false); }
    bool isAudioMuted() const { return audioMuted.value_or(false); }
    bool isAmbience() const { return stem == SoundStem::ambience; }
    // Gap clips hold main-track time without footage (main_track_gaps.cpp).
    // The scheme is compared as written: "DIZEZOV-GAP:///" is no gap.
    static constexpr std::string_view gapScheme = "dizezov-gap";
    static constexpr std::string_view gapURL = "dizezov-gap:///";
    static bool isGapURL(std::string_view url);
    bool isGapClip() const { return isGapURL(sourceURL); }
    // Playing and not a gap clip.
    bool playsFootage() const { return isActive() && !isGapClip(); }
    // A new manual gap clip "ช่องว่าง"; a negative, NaN or infinite length gives 0.
    static TimelineSegment gap(double duration);
    // A copy with no colour grade, every other field unchanged.
    TimelineSegment withoutColor() const;

    // Timing through speed or speed curve.
    double sourceTimeAtClipTime(double t) const;
    double clipTimeAtSourceTime(double sourceTime) const;
    // The clip-to-source map: cached for a ramp, two points otherwise.
    SegmentTimeMap timeMap() const { return timing().timeMap(); }
    bool hasSpeedCurve() const { return speedCurve.has_value(); }
    bool isUnitSpeed(double tolerance) const { return !speedCurve && std::fabs(speed - 1) <= tolerance; }
    // Speeds at the ends and on average; at least 0.01 without a ramp.
    double startSpeed() const { return timing().startSpeed(); }
    double endSpeed() const { return timing().endSpeed(); }
    double averageSpeed() const { return timing().averageSpeed(); }
    // Clip-second stretches where the shot's own sound is muted (a ramp above 2.5×).
    std::vector<SegmentTimeMap::Range> fastMuteRanges() const { return timing().fastMuteRanges(); }
    // Sets or clears the ramp. Setting keeps the footage and makes the shot as
    // long as the ramp needs (at least 0.1 s); clearing keeps duration and
    // speed. Keyframes, fades and the transition follow their source moments.
    void applySpeedCurve(const std::optional<SpeedCurve>& curve);
    // A copy restricted to clip times a…b (source start, duration, timeline start, speed, curve).
    TimelineSegment retimedPart(double clipFrom, double clipTo) const;
    // Moves keyframe times, fades and the transition so each stays on its
    // source moment after speed, curve or duration changed from `oldMap`.
    void retime(const SegmentTimeMap& oldMap);
    // The speed or speed-curve timing of this segment.
    ShotTiming timing() const;

    // Keyframe evaluation.
    double value(KeyframeProperty property, double clipTime) const;
    double staticValue(KeyframeProperty property) const;
    std::set<KeyframeProperty> animatedProperties() const;
    bool hasKeyframes() const { return !keyframes.empty(); }
    std::vector<double> keyframeTimes() const;
    // Times at which a linear renderer must sample eased ramps: 15 a second,
    // at most kMaxRampSamples inner times per ramp.
    std::vector<double> rampSampleTimes() const;
    bool hasCustomGeometry() const;

    static constexpr long kMaxRampSamples = 4096;

    friend bool operator==(const TimelineSegment&, const TimelineSegment&) = default;
};

// The keyframes of one property, sorted by time (stable).
std::vector<Keyframe> keyframesOf(const std::vector<Keyframe>& keyframes, KeyframeProperty property);
// The animated properties sorted by their JSON name (offsetX, offsetY, opacity, rotation, scale).
std::vector<KeyframeProperty> animatedPropertiesByName(const TimelineSegment& segment);

} // namespace rediv
