// The measured side of the effect levels: the accent level of an effect file
// and the loudness of a document's voice, each behind one process-wide cache.
#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "soundmix/mix_meter.h"
#include "soundmix/sfx_policy.h"
#include "timeline/file_names.h"

namespace rediv::SFXPolicy {

namespace {

struct VoiceKey {
    std::vector<TimelineTrack> tracks;
    std::map<std::string, std::string> voiceAudio;
    double target = 0;
    friend bool operator==(const VoiceKey&, const VoiceKey&) = default;
};

// One lock for both caches, held only while a cache is read or written,
// never across a measurement.
struct Caches {
    std::mutex lock;
    std::map<std::pair<std::string, double>, double> loudness; // (file, played seconds) -> dB
    std::optional<std::pair<VoiceKey, double>> voice;
};

Caches& caches() {
    static Caches shared;
    return shared;
}

constexpr double kAudibleDB = -100;

} // namespace

std::optional<double> accentLevel(const std::filesystem::path& file, std::optional<SoundCategory> category,
                                  std::stop_token stop) {
    const SoundCategory kind = category.value_or(guessSoundCategory(deletingPathExtension(file.filename().string())));
    const double seconds = playedSeconds(kind);
    const std::pair<std::string, double> key{file.string(), seconds};
    auto answer = [](double level) -> std::optional<double> {
        if (level > kAudibleDB)
            return level;
        return std::nullopt;
    };
    Caches& shared = caches();
    {
        std::lock_guard guard(shared.lock);
        auto found = shared.loudness.find(key);
        if (found != shared.loudness.end())
            return answer(found->second);
    }
    const MixMeter::Samples samples = MixMeter::filePCM(file, 0, seconds, stop);
    const double level = samples.empty() ? MixMeter::floorDB : MixMeter::maxShortRMSdB(samples, 0.05);
    // A cancel also gives no samples; it says nothing about the file.
    if (stop.stop_requested())
        return answer(level);
    std::lock_guard guard(shared.lock);
    shared.loudness[key] = level;
    return answer(level);
}

double measuredVoiceLUFS(const TimelineDocument& document, double target) {
    if (!document.voiceAudio.empty())
        return target;
    const TimelineDocument speech = speechOnly(document);
    if (speech.tracks.empty())
        return target;
    VoiceKey key{soundKey(speech.tracks), document.voiceAudio, target};
    Caches& shared = caches();
    {
        std::lock_guard guard(shared.lock);
        if (shared.voice && shared.voice->first == key)
            return shared.voice->second;
    }
    const MixMeter::Samples samples = MixMeter::timelinePCM(speech, voiceMeasureSeconds);
    const double lufs = samples.empty() ? MixMeter::floorDB : MixMeter::integratedLUFS(samples);
    const double value = lufs > quietAccentDB ? lufs : target;
    std::lock_guard guard(shared.lock);
    shared.voice.emplace(std::move(key), value);
    return value;
}

TimelineDocument speechOnly(const TimelineDocument& document) {
    TimelineDocument copy = document;
    copy.tracks.clear();
    copy.overlays.clear();
    copy.effects.clear();
    for (std::size_t i = 0; i < document.tracks.size(); ++i) {
        const TimelineTrack& track = document.tracks[i];
        if (track.isHidden || track.isMuted || track.segments.empty())
            continue;
        bool keep = false;
        if (track.kind != TrackKind::audio) {
            keep = track.includesSourceAudio && track.kind != TrackKind::alternate;
        } else if (document.isVoiceOverLane(i)) {
            keep = true;
        } else if (document.isFootageSoundLane(i)) {
            keep = std::none_of(track.segments.begin(), track.segments.end(),
                                [](const TimelineSegment& s) { return s.isAmbience(); });
        }
        if (keep)
            copy.tracks.push_back(track);
    }
    return copy;
}

std::vector<TimelineTrack> soundKey(std::vector<TimelineTrack> tracks) {
    for (TimelineTrack& track : tracks) {
        for (TimelineSegment& clip : track.segments) {
            clip.label.clear();
            clip.scale = 1;
            clip.offsetX = 0;
            clip.offsetY = 0;
            clip.rotationDegrees = 0;
            clip.opacity = 1;
            clip.keyframes.clear();
            clip.backgroundRemoval.reset();
            clip.color.reset();
        }
    }
    return tracks;
}

} // namespace rediv::SFXPolicy
