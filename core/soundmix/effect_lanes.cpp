// Effect lanes and the one placement routine of sound effects: TimelineDocument members.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "media/audio_level.h"
#include "soundmix/sfx_policy.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

constexpr double kShortestEffect = 0.02;
constexpr double kLaneVolumeSlack = 0.001;
constexpr double kLongestCentring = 0.3;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

double finiteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

} // namespace

bool TimelineDocument::isEffectLane(std::size_t i) const {
    if (i >= tracks.size())
        return false;
    const TimelineTrack& t = tracks[i];
    if (t.kind != TrackKind::audio || t.duckedByVoice || isVoiceOverLane(i) || isFootageSoundLane(i))
        return false;
    if (t.segments.empty())
        return startsWith(t.name, effectLaneName);
    return std::all_of(t.segments.begin(), t.segments.end(),
                       [](const TimelineSegment& s) { return s.duration <= effectMaxSeconds; });
}

std::set<UUID> TimelineDocument::effectClipIDs() const {
    std::set<UUID> ids;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (!isEffectLane(i))
            continue;
        for (const TimelineSegment& s : tracks[i].segments)
            ids.insert(s.id);
    }
    return ids;
}

std::optional<UUID> TimelineDocument::addSoundEffect(const std::string& url, double at, const SFXPolicy::Shape& shape,
                                                     const std::string& label) {
    // A length or start that is not finite could never be written back.
    if (!(shape.duration > kShortestEffect) || !std::isfinite(shape.duration) ||
        (std::isinf(at) && at > 0))
        return std::nullopt;
    TimelineSegment clip;
    clip.sourceURL = url;
    clip.sourceStart = 0;
    clip.duration = shape.duration;
    clip.timelineStart = std::isnan(at) ? 0.0 : std::max(0.0, at);
    clip.provenance = Provenance::ai;
    clip.label = label;
    clip.audioFadeIn = std::max(0.0, finiteOrZero(shape.fadeIn));
    clip.audioFadeOut = std::max(0.0, finiteOrZero(shape.fadeOut));
    clip.linkedToMain = true;
    const double volume = AudioLevel::clampGain(shape.volume);
    const UUID id = clip.id;

    std::size_t lanes = 0;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (!isEffectLane(i))
            continue;
        ++lanes;
        if (tracks[i].isLocked || !IntervalCollision::fits(clip.timelineStart, clip.duration, occupied(i, std::nullopt)))
            continue;
        if (std::fabs(tracks[i].volume - volume) > kLaneVolumeSlack)
            clip.audioVolume = volume;
        insertByTime(std::move(clip), i);
        return id;
    }

    clip.audioVolume = volume;
    TimelineTrack lane;
    lane.kind = TrackKind::audio;
    lane.name = lanes == 0 ? std::string(effectLaneName) : std::string(effectLaneName) + " " + std::to_string(lanes + 1);
    lane.segments.push_back(std::move(clip));
    std::size_t index = tracks.size();
    for (std::size_t i = tracks.size(); i-- > 0;) {
        if (tracks[i].kind == TrackKind::audio) {
            index = i + 1;
            break;
        }
    }
    tracks.insert(tracks.begin() + static_cast<std::ptrdiff_t>(index), std::move(lane));
    return id;
}

std::optional<UUID> TimelineDocument::addOneShot(const std::string& url, double at, double fileSeconds,
                                                 const std::string& label, std::optional<double> accentLevel,
                                                 double voiceLUFS, std::optional<double> asked, bool centred) {
    if (!std::isfinite(fileSeconds) || fileSeconds <= kShortestEffect)
        return std::nullopt;
    const SoundCategory category = guessSoundCategory(label);
    SFXPolicy::Shape shape = SFXPolicy::shape(fileSeconds, category, accentLevel, voiceLUFS, asked);
    shape.fadeIn = 0;
    double start = at;
    if (centred)
        start -= std::min(shape.duration / 2, kLongestCentring);
    return addSoundEffect(url, std::isnan(start) ? 0.0 : std::max(0.0, start), shape, label);
}

} // namespace rediv
