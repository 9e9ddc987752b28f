#include "media/composition_builder.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "media/audio_level.h"

namespace rediv::CompositionBuilder {

namespace {

constexpr double kFadeFloor = 0.0005;     // fades this short do not count
constexpr double kShortestSound = 0.0001; // clips this short are no sound
constexpr double kEdge = 0.00001;         // tolerance at clip edges
constexpr double kMergeGap = 0.15;        // voice ranges closer than this merge

std::vector<ClipGain> sortedByStart(std::vector<ClipGain> clips) {
    std::stable_sort(clips.begin(), clips.end(), [](const ClipGain& a, const ClipGain& b) { return a.start < b.start; });
    return clips;
}

// Where clips overlap, the one that starts later wins; a clip's exact end
// still belongs to it.
const ClipGain* clipAt(const std::vector<ClipGain>& clips, double t) {
    for (auto it = clips.rbegin(); it != clips.rend(); ++it) {
        if (it->start - kEdge <= t && t < it->end - kEdge)
            return &*it;
    }
    for (auto it = clips.rbegin(); it != clips.rend(); ++it) {
        if (std::fabs(it->end - t) <= kEdge)
            return &*it;
    }
    return nullptr;
}

void addClipTimes(std::set<double>& times, const ClipGain& clip, bool withEnd) {
    times.insert(clip.start);
    times.insert(std::max(clip.start, clip.end - kFadeFloor));
    if (withEnd)
        times.insert(clip.end);
    if (clip.fadeIn > kFadeFloor)
        times.insert(clip.start + clip.fadeIn);
    if (clip.fadeOut > kFadeFloor)
        times.insert(clip.end - clip.fadeOut);
    for (double t : fastMuteTimes(clip.mutes)) {
        if (t > clip.start && t < clip.end)
            times.insert(t);
    }
}

void addDuckTimes(std::set<double>& times, const std::vector<TimeRange>& ranges, double ramp) {
    for (const TimeRange& r : ranges) {
        times.insert(std::max(r.lower - ramp, 0.0));
        times.insert(r.lower);
        times.insert(r.upper);
        times.insert(r.upper + ramp);
    }
}

double bounded(double value) {
    if (!std::isfinite(value))
        return 1;
    return std::clamp(value, 0.0, 10.0);
}

bool counts(const SegmentSound& s) { return s.duration > kShortestSound && !s.audioMuted; }

TimeRange rangeOf(const SegmentSound& s) { return {s.timelineStart, s.timelineStart + s.duration}; }

} // namespace

std::vector<TimeRange> ClipGain::mutesOf(const SegmentSound& segment) {
    std::vector<TimeRange> out;
    for (const TimeRange& r : segment.fastRanges)
        out.push_back({r.lower + segment.timelineStart, r.upper + segment.timelineStart});
    return out;
}

ClipGain ClipGain::make(const SegmentSound& segment, double trackVolume) {
    ClipGain clip;
    double length = std::max(segment.duration, 0.0);
    clip.start = segment.timelineStart;
    clip.end = clip.start + length;
    clip.volume = segment.audioMuted ? 0 : AudioLevel::clampGain(segment.audioVolume.value_or(trackVolume));
    clip.fadeIn = std::clamp(segment.audioFadeIn, 0.0, length);
    clip.fadeOut = std::clamp(segment.audioFadeOut, 0.0, length - clip.fadeIn);
    clip.isVoiceOver = segment.voiceOver;
    clip.isFromFootage = segment.fromFootage && !segment.ambienceStem;
    clip.mutes = mutesOf(segment);
    return clip;
}

double ClipGain::level(double t) const {
    double factor = 1;
    if (fadeIn > kFadeFloor && t < start + fadeIn)
        factor = std::clamp((t - start) / fadeIn, 0.0, 1.0);
    if (fadeOut > kFadeFloor && t > end - fadeOut)
        factor = std::min(factor, std::max((end - t) / fadeOut, 0.0));
    if (!mutes.empty())
        factor *= fastMuteFactor(t, mutes);
    return factor * volume;
}

std::vector<TimeRange> merged(std::vector<TimeRange> ranges) {
    std::stable_sort(ranges.begin(), ranges.end(), [](const TimeRange& a, const TimeRange& b) { return a.lower < b.lower; });
    std::vector<TimeRange> out;
    for (const TimeRange& r : ranges) {
        if (!out.empty() && r.lower <= out.back().upper + kMergeGap) {
            out.back().upper = std::max(out.back().upper, r.upper);
            continue;
        }
        out.push_back(r);
    }
    return out;
}

std::vector<TimeRange> voiceOverRanges(const std::vector<SoundLane>& lanes) {
    std::vector<TimeRange> ranges;
    for (const SoundLane& lane : lanes) {
        if (!lane.isAudio || lane.isMuted || lane.isHidden)
            continue;
        for (const SegmentSound& s : lane.activeSegments) {
            if (s.voiceOver && counts(s))
                ranges.push_back(rangeOf(s));
        }
    }
    return merged(std::move(ranges));
}

std::vector<TimeRange> voiceRanges(const std::vector<SoundLane>& lanes) {
    std::vector<TimeRange> ranges;
    for (const SoundLane& lane : lanes) {
        if (lane.isMuted || lane.isHidden)
            continue;
        for (const SegmentSound& s : lane.activeSegments) {
            bool pictureSound = !lane.isAudio && lane.includesSourceAudio;
            bool movedFootageSound = lane.isAudio && s.fromFootage && !s.ambienceStem;
            if ((pictureSound || movedFootageSound) && counts(s))
                ranges.push_back(rangeOf(s));
        }
    }
    std::vector<TimeRange> voiceOver = voiceOverRanges(lanes);
    ranges.insert(ranges.end(), voiceOver.begin(), voiceOver.end());
    return merged(std::move(ranges));
}

std::vector<double> fastMuteTimes(const std::vector<TimeRange>& mutes) {
    std::vector<double> times;
    for (const TimeRange& r : mutes) {
        times.push_back(r.lower - fastMuteRamp);
        times.push_back(r.lower);
        times.push_back(r.upper);
        times.push_back(r.upper + fastMuteRamp);
    }
    return times;
}

double fastMuteFactor(double t, const std::vector<TimeRange>& mutes) {
    for (const TimeRange& r : mutes) {
        if (t >= r.lower && t <= r.upper)
            return 0;
    }
    double value = 1;
    for (const TimeRange& r : mutes) {
        if (r.lower - fastMuteRamp < t && t < r.lower)
            value = std::min(value, (r.lower - t) / fastMuteRamp);
        if (r.upper < t && t < r.upper + fastMuteRamp)
            value = std::min(value, (t - r.upper) / fastMuteRamp);
    }
    return std::max(value, 0.0);
}

double duckFactor(double t, const DuckSettings& duck, const std::vector<TimeRange>& ranges) {
    if (!duck.ducked || ranges.empty())
        return 1;
    for (const TimeRange& r : ranges) {
        if (t >= r.lower && t <= r.upper)
            return duck.gain;
    }
    double value = 1;
    for (const TimeRange& r : ranges) {
        if (r.lower - duck.ramp < t && t < r.lower)
            value = std::min(value, 1 - (t - (r.lower - duck.ramp)) * (1 - duck.gain) / duck.ramp);
        if (r.upper < t && t < r.upper + duck.ramp)
            value = std::min(value, duck.gain + (t - r.upper) * (1 - duck.gain) / duck.ramp);
    }
    return value;
}

Envelope clipEnvelope(const std::vector<ClipGain>& unsortedClips, bool trackMuted, const DuckSettings& duck,
                      const std::vector<TimeRange>& voice, double end, const std::vector<TimeRange>& voiceOver,
                      double footageDuckGain, const ForwardShape* forward) {
    const std::vector<ClipGain> clips = sortedByStart(unsortedClips);
    std::set<double> times{0.0, end};
    for (const ClipGain& clip : clips)
        addClipTimes(times, clip, false);
    if (duck.ducked) {
        if (!forward)
            addDuckTimes(times, voice, duck.ramp);
        addDuckTimes(times, voiceOver, duck.ramp);
    }
    if (forward) {
        for (double t : forward->times(end))
            times.insert(t);
    }

    const DuckSettings footageDuck{duck.ducked, footageDuckGain, duck.ramp};
    auto valueWith = [&](const ClipGain& clip, double t) {
        double factor = 1;
        if (clip.isVoiceOver)
            factor = 1;
        else if (clip.isFromFootage)
            factor = duckFactor(t, footageDuck, voiceOver);
        else if (forward)
            factor = forward->factor(t);
        else
            factor = duckFactor(t, duck, voice);
        return bounded(clip.level(t) * factor);
    };
    auto desired = [&](double t) -> double {
        if (trackMuted)
            return 0;
        if (const ClipGain* clip = clipAt(clips, t))
            return valueWith(*clip, t);
        // A gap holds the level at which the next clip begins.
        for (const ClipGain& next : clips) {
            if (next.start > t + kEdge) {
                const ClipGain* atStart = clipAt(clips, next.start);
                return atStart ? valueWith(*atStart, next.start) : 0;
            }
        }
        return 0;
    };

    Envelope envelope;
    for (double t : times) {
        if (t >= 0 && t <= end)
            envelope.push_back({t, desired(t)});
    }
    return envelope;
}

Envelope footageEnvelope(const std::vector<ClipGain>& unsortedClips, const std::vector<Join>& joins, double end,
                         const DuckSettings& duck, const std::vector<TimeRange>& voiceOver) {
    const std::vector<ClipGain> clips = sortedByStart(unsortedClips);
    std::set<double> times{0.0, end};
    for (const ClipGain& clip : clips)
        addClipTimes(times, clip, true);
    for (const Join& join : joins) {
        for (const std::optional<TimeRange>& r : {join.fadeIn, join.fadeOut}) {
            if (r) {
                times.insert(r->lower);
                times.insert(r->upper);
            }
        }
    }
    if (duck.ducked && !voiceOver.empty())
        addDuckTimes(times, voiceOver, duck.ramp);

    auto joinFactor = [&](double t) {
        double factor = 1;
        for (const Join& join : joins) {
            if (join.fadeIn && t >= join.fadeIn->lower && t <= join.fadeIn->upper && join.fadeIn->upper - join.fadeIn->lower > kEdge)
                factor = std::min(factor, (t - join.fadeIn->lower) / (join.fadeIn->upper - join.fadeIn->lower));
            if (join.fadeOut && t >= join.fadeOut->lower && t <= join.fadeOut->upper &&
                join.fadeOut->upper - join.fadeOut->lower > kEdge)
                factor = std::min(factor, (join.fadeOut->upper - t) / (join.fadeOut->upper - join.fadeOut->lower));
        }
        return std::max(factor, 0.0);
    };

    Envelope envelope;
    for (double t : times) {
        if (t < 0 || t > end)
            continue;
        const ClipGain* clip = clipAt(clips, t);
        if (!clip) {
            envelope.push_back({t, 0});
            continue;
        }
        double value = joinFactor(t) * clip->level(t) * duckFactor(t, duck, voiceOver);
        envelope.push_back({t, bounded(value)});
    }
    return envelope;
}

} // namespace rediv::CompositionBuilder
