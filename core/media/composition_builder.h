#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "base/time_range.h"

namespace rediv {

// The sound part of the export's composition: per-lane gain envelopes (lists
// of (time, gain) points holding every corner, so straight lines between them
// draw the curve) and the voice ranges under which music ducks. Times are
// timeline seconds; gains are linear and bounded to 0…10.
namespace CompositionBuilder {

inline constexpr double duckGain = 0.22;
inline constexpr double voiceOverDuckGain = 0.18;
inline constexpr double duckRamp = 0.2;
inline constexpr double fastMuteRamp = 0.06;

// What a sound segment contributes, as the document stores it. The timeline
// layer fills it from a segment; `fastRanges` are the clip-time ranges its
// speed curve plays fast (empty when it has none or keeps fast sound).
struct SegmentSound {
    double timelineStart = 0;
    double duration = 0;
    std::optional<double> audioVolume;
    double audioFadeIn = 0;
    double audioFadeOut = 0;
    bool audioMuted = false;
    bool voiceOver = false;
    bool fromFootage = false;
    bool ambienceStem = false;
    std::vector<TimeRange> fastRanges;
};

// One track as the voice ranges see it; `activeSegments` leaves out ignored ones.
struct SoundLane {
    bool isAudio = false;
    bool isMuted = false;
    bool isHidden = false;
    bool includesSourceAudio = false;
    std::vector<SegmentSound> activeSegments;
};

struct ClipGain {
    double start = 0;
    double end = 0;
    double volume = 1;
    double fadeIn = 0;
    double fadeOut = 0;
    bool isVoiceOver = false;
    bool isFromFootage = false;
    std::vector<TimeRange> mutes; // timeline time

    // The segment's own volume replaces the lane's (they are not multiplied).
    static ClipGain make(const SegmentSound& segment, double trackVolume);
    static std::vector<TimeRange> mutesOf(const SegmentSound& segment);
    // The clip's own gain at `t`: fades, fast-part mutes, volume.
    double level(double t) const;

    friend bool operator==(const ClipGain&, const ClipGain&) = default;
};

struct DuckSettings {
    bool ducked = false;
    double gain = 1;
    double ramp = 0;
};

struct Join {
    std::optional<TimeRange> fadeIn;
    std::optional<TimeRange> fadeOut;
};

struct EnvelopePoint {
    double time = 0;
    double gain = 0;

    friend bool operator==(const EnvelopePoint&, const EnvelopePoint&) = default;
};
using Envelope = std::vector<EnvelopePoint>;

// The forward-music envelope of the sound mix, seen from here: its factor at a
// time and the times where its shape changes.
struct ForwardShape {
    std::function<double(double)> factor;
    std::function<std::vector<double>(double end)> times;
};

std::vector<TimeRange> merged(std::vector<TimeRange> ranges);
std::vector<TimeRange> voiceOverRanges(const std::vector<SoundLane>& lanes);
std::vector<TimeRange> voiceRanges(const std::vector<SoundLane>& lanes);
std::vector<double> fastMuteTimes(const std::vector<TimeRange>& mutes);
double fastMuteFactor(double t, const std::vector<TimeRange>& mutes);
double duckFactor(double t, const DuckSettings& duck, const std::vector<TimeRange>& ranges);

Envelope clipEnvelope(const std::vector<ClipGain>& clips, bool trackMuted, const DuckSettings& duck,
                      const std::vector<TimeRange>& voiceRanges, double end,
                      const std::vector<TimeRange>& voiceOver = {}, double footageDuckGain = 0.18,
                      const ForwardShape* forward = nullptr);
Envelope footageEnvelope(const std::vector<ClipGain>& clips, const std::vector<Join>& joins, double end,
                         const DuckSettings& duck = {false, 1, 0}, const std::vector<TimeRange>& voiceOver = {});

} // namespace CompositionBuilder

} // namespace rediv
