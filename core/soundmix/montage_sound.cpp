#include "soundmix/montage_sound.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/url.h"
#include "media/audio_level.h"

namespace rediv::MontageSound {

bool speaks(const TimelineSegment& shot, const TimelineDocument& document) {
    auto spans = document.speechSpans.find(URL{shot.sourceURL}.path());
    if (spans == document.speechSpans.end())
        return false;
    const double start = shot.sourceStart;
    const double consumed = shot.sourceConsumed();
    return std::any_of(spans->second.begin(), spans->second.end(), [&](const SpeechSpan& span) {
        return span.end > start + 0.05 && span.start < start + consumed - 0.05;
    });
}

std::vector<std::vector<TimelineSegment>> bursts(const TimelineDocument& document) {
    std::vector<std::vector<TimelineSegment>> found;
    std::optional<std::size_t> main = document.primaryIndex();
    if (!main)
        return found;
    std::vector<TimelineSegment> run;
    auto close = [&] {
        if (run.size() >= burstMinShots) {
            std::size_t speaking = static_cast<std::size_t>(std::count_if(
                run.begin(), run.end(), [&](const TimelineSegment& shot) { return speaks(shot, document); }));
            if (run.size() >= 2 * speaking)
                found.push_back(run);
        }
        run.clear();
    };
    for (const TimelineSegment& shot : document.tracks[*main].segments) {
        if (!shot.isActive())
            continue;
        if (shot.duration <= burstMaxShot)
            run.push_back(shot);
        else
            close();
    }
    close();
    return found;
}

} // namespace rediv::MontageSound

namespace rediv::MontageSound {

namespace {

// The main track, when it plays its clips' own sound.
const TimelineTrack* soundingMain(const TimelineDocument& document) {
    std::optional<std::size_t> main = document.primaryIndex();
    if (!main)
        return nullptr;
    const TimelineTrack& track = document.tracks[*main];
    if (!track.includesSourceAudio || track.isMuted)
        return nullptr;
    return &track;
}

bool analysed(const TimelineSegment& shot, const TimelineDocument& document) {
    return document.speechSpans.contains(URL{shot.sourceURL}.path());
}

} // namespace

std::vector<TimelineSegment> speechlessShots(const TimelineDocument& document) {
    std::vector<TimelineSegment> found;
    const TimelineTrack* main = soundingMain(document);
    if (main == nullptr)
        return found;
    for (const TimelineSegment& shot : main->segments) {
        if (shot.isActive() && !shot.isAudioMuted() && analysed(shot, document) && !speaks(shot, document))
            found.push_back(shot);
    }
    return found;
}

std::vector<TimelineSegment> roomShots(const TimelineDocument& document) {
    if (soundingMain(document) == nullptr)
        return {};
    std::vector<TimelineSegment> found = speechlessShots(document);
    std::set<UUID> taken;
    for (const TimelineSegment& shot : found)
        taken.insert(shot.id);
    for (const auto& burst : bursts(document)) {
        for (const TimelineSegment& shot : burst) {
            if (!taken.contains(shot.id) && !shot.isAudioMuted() && !analysed(shot, document)) {
                taken.insert(shot.id);
                found.push_back(shot);
            }
        }
    }
    return found;
}

std::vector<TimelineSegment> fragments(const TimelineDocument& document) {
    std::vector<TimelineSegment> found;
    if (soundingMain(document) == nullptr)
        return found;
    for (const auto& burst : bursts(document)) {
        for (const TimelineSegment& shot : burst) {
            if (!shot.isAudioMuted() && speaks(shot, document))
                found.push_back(shot);
        }
    }
    return found;
}

std::size_t silenceFragments(TimelineDocument& document) {
    std::optional<std::size_t> main = document.primaryIndex();
    if (!main)
        return 0;
    std::set<UUID> ids;
    for (const TimelineSegment& shot : fragments(document))
        ids.insert(shot.id);
    for (TimelineSegment& shot : document.tracks[*main].segments) {
        if (ids.contains(shot.id))
            shot.audioMuted = true;
    }
    return ids.size();
}

std::size_t level(TimelineDocument& document, const std::map<UUID, double>& measured, double voiceLUFS) {
    std::optional<std::size_t> main = document.primaryIndex();
    if (!main)
        return 0;
    TimelineTrack& track = document.tracks[*main];
    std::size_t lowered = 0;
    for (TimelineSegment& clip : track.segments) {
        auto found = measured.find(clip.id);
        if (found == measured.end() || !(found->second > -90))
            continue;
        const double current = clip.audioVolume.value_or(track.volume);
        const double wanted = std::pow(10.0, (voiceLUFS - roomBelowVoiceLU - found->second) / 20);
        const double gain = std::min(wanted, current);
        if (!(gain < current - 0.001))
            continue;
        clip.audioVolume = std::isfinite(gain) ? AudioLevel::clampGain(gain) : 1.0;
        ++lowered;
    }
    return lowered;
}

std::string playedFile(const TimelineSegment& clip, const TimelineDocument& document) {
    auto voice = document.voiceAudio.find(URL{clip.sourceURL}.path());
    if (voice != document.voiceAudio.end())
        return URL::fileURL(voice->second).absoluteString;
    return clip.sourceURL;
}

std::optional<int> musicBodyStart(std::span<const float> samples, int rate) {
    const std::size_t perSecond = static_cast<std::size_t>(std::max(rate, 1));
    const std::size_t frames = samples.size() / 2;
    if (frames <= 6 * perSecond)
        return std::nullopt;
    std::vector<double> levels;
    for (std::size_t k = 0; (k + 1) * perSecond <= frames; ++k) {
        double sum = 0;
        for (std::size_t i = k * perSecond; i < (k + 1) * perSecond; ++i) {
            const double mono = (double(samples[2 * i]) + double(samples[2 * i + 1])) * 0.5;
            sum += mono * mono;
        }
        const double mean = sum / double(perSecond);
        levels.push_back(mean > 0 ? 10 * std::log10(mean) : -120.0);
    }
    std::vector<double> sorted = levels;
    std::sort(sorted.begin(), sorted.end(), [](double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; });
    const double median = sorted[sorted.size() / 2];
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] >= median - 4)
            return i >= 1 && i <= 20 ? std::optional<int>(static_cast<int>(i)) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace rediv::MontageSound
