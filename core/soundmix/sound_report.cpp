#include "soundmix/sound_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "base/saturating.h"
#include "media/composition_sound.h"
#include "soundmix/mix_meter.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

constexpr double framesPerSecond = 48000;
constexpr std::size_t windowValues = 9600; // 0.1 s of stereo

std::string forwardRole(const TimelineTrack& track) {
    const ForwardDuck settings = track.forwardSettings();
    const std::string speed(title(settings.speed));
    char text[512];
    std::snprintf(text, sizeof text,
                  "เพลง (เพลงเด่น · เบาลงตอนพูด: ตอนไม่มีพูด %+.0f LU เทียบเสียงพูด · ตอนพูดเบาลง %.0f dB · %s · "
                  "style forward)",
                  settings.loudLU, -settings.dipDB, speed.c_str());
    return text;
}

SoundReport::LanePlan planOf(const TimelineDocument& document, std::size_t i, const std::set<UUID>& beds) {
    const TimelineTrack& track = document.tracks[i];
    if (track.kind != TrackKind::audio)
        return {i, "เสียงในคลิปภาพ", SoundReport::Group::speech};
    if (document.isVoiceOverLane(i))
        return {i, "เสียงพากย์", SoundReport::Group::speech};
    if (document.isAmbienceLane(i))
        return {i, "บรรยากาศ", SoundReport::Group::room};
    if (std::optional<std::int64_t> speaker = document.speakerOfLane(i))
        return {i, "ผู้พูด " + std::to_string(*speaker), SoundReport::Group::speech};
    if (document.isFootageSoundLane(i))
        return {i, "เสียงพูด", SoundReport::Group::speech};
    bool music = std::any_of(track.segments.begin(), track.segments.end(),
                             [&](const TimelineSegment& clip) { return beds.contains(clip.id); });
    if (music && track.isMusicForward())
        return {i, forwardRole(track), SoundReport::Group::music};
    if (music)
        return {i, "เพลง (เพลงคลอ · style bed)", SoundReport::Group::music};
    return {i, "เอฟเฟกต์", SoundReport::Group::none};
}

// The values of a render between two timeline times, starting on a left value.
std::span<const float> slice(std::span<const float> pcm, double start, double end) {
    // Whole frames, truncated toward zero; counts of a render fit a double exactly.
    const double lower = 2 * std::max(0.0, std::trunc(start * framesPerSecond));
    const double upper = std::min(2 * std::trunc(end * framesPerSecond), double(pcm.size()));
    if (!(lower < upper))
        return {};
    const auto first = saturatingCast<std::int64_t>(lower);
    const auto count = saturatingCast<std::int64_t>(upper - lower);
    return pcm.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
}

std::vector<double> windowLevels(std::span<const float> cut) {
    std::vector<double> levels;
    if (cut.size() <= windowValues)
        return levels;
    for (std::size_t begin = 0; begin < cut.size() - windowValues; begin += windowValues) {
        double sum = 0;
        for (std::size_t k = begin; k < begin + windowValues; ++k)
            sum += double(cut[k]) * double(cut[k]);
        const double root = std::sqrt(sum / double(windowValues));
        levels.push_back(root < 1e-7 ? -140 : 20 * std::log10(root));
    }
    return levels;
}

double percentile(std::vector<double> levels, double p) {
    if (levels.empty())
        return -140;
    std::sort(levels.begin(), levels.end());
    const std::size_t at = static_cast<std::size_t>(p * double(levels.size()));
    return levels[std::min(levels.size() - 1, at)];
}

std::int64_t speakersDuring(const TimelineDocument& document, double start, double end) {
    std::set<std::int64_t> speakers;
    for (const TimelineTrack& track : document.tracks) {
        for (const TimelineSegment& segment : track.segments) {
            if (segment.speaker && segment.timelineEnd() > start && end > segment.timelineStart)
                speakers.insert(*segment.speaker);
        }
    }
    return static_cast<std::int64_t>(speakers.size());
}

std::vector<TimeRange> silencesOf(const TimelineDocument& document) {
    std::vector<TimeRange> silences;
    double cursor = 0;
    for (const TimeRange& range : CompositionBuilder::voiceRanges(document)) {
        if (range.lower - cursor >= 1.5)
            silences.push_back({cursor, range.lower});
        cursor = std::max(cursor, range.upper);
    }
    const double duration = document.duration();
    if (duration - cursor >= 1.5)
        silences.push_back({cursor, duration});
    return silences;
}

} // namespace

std::vector<SoundReport::LanePlan> SoundReport::lanePlan(const TimelineDocument& document) {
    std::set<UUID> beds;
    for (const TimelineSegment& clip : document.musicBedClips())
        beds.insert(clip.id);
    std::vector<LanePlan> plans;
    for (std::size_t i = 0; i < document.tracks.size(); ++i) {
        const TimelineTrack& track = document.tracks[i];
        if (!track.carriesSound() || track.segments.empty() || track.isHidden)
            continue;
        plans.push_back(planOf(document, i, beds));
    }
    return plans;
}

SoundReport::Lane SoundReport::lane(const LanePlan& plan, const TimelineDocument& document,
                                    std::span<const float> pcm) {
    const TimelineTrack& track = document.tracks.at(plan.track);
    Lane lane;
    lane.name = track.name;
    lane.role = plan.role;
    lane.volumeDB = track.volume > 0.000001 ? 20 * std::log10(track.volume) : -60;
    lane.muted = track.isMuted;
    lane.ducked = track.duckedByVoice;
    lane.duckDB = track.duckDB;
    lane.lufs = MixMeter::integratedLUFS(pcm);
    return lane;
}

SoundReport SoundReport::assemble(const TimelineDocument& document, std::span<const float> all,
                                  std::vector<Lane> lanes, std::span<const float> speech,
                                  std::span<const float> room, std::span<const float> music, bool hasRoom,
                                  bool hasMusic) {
    SoundReport report;
    if (std::optional<std::size_t> main = document.primaryIndex()) {
        const std::vector<TimelineSegment>& segments = document.tracks[*main].segments;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const TimelineSegment& segment = segments[i];
            // A time that is not a finite number cannot name a stretch of a render.
            if (!segment.isActive() || !(segment.duration >= 0.3) || !std::isfinite(segment.timelineEnd()))
                continue;
            Shot shot;
            shot.number = static_cast<std::int64_t>(i) + 1;
            shot.start = segment.timelineStart;
            shot.end = segment.timelineEnd();
            shot.label = segment.label;
            std::span<const float> spoken = slice(speech, shot.start, shot.end);
            shot.speechLUFS = MixMeter::integratedLUFS(spoken);
            std::vector<double> levels;
            for (double level : windowLevels(spoken)) {
                if (level > -120)
                    levels.push_back(level);
            }
            shot.speechHighDB = percentile(levels, 0.9);
            shot.floorDB = percentile(levels, 0.1);
            if (hasRoom)
                shot.ambienceLUFS = MixMeter::integratedLUFS(slice(room, shot.start, shot.end));
            if (hasMusic)
                shot.musicLUFS = MixMeter::integratedLUFS(slice(music, shot.start, shot.end));
            shot.peakDB = MixMeter::peakDB(slice(all, shot.start, shot.end));
            shot.speakers = speakersDuring(document, shot.start, shot.end);
            report.shots.push_back(std::move(shot));
        }
    }
    report.silences = silencesOf(document);
    report.mixLUFS = MixMeter::integratedLUFS(all);
    report.mixPeakDB = MixMeter::peakDB(all);
    report.lanes = std::move(lanes);
    report.engine = Engine::preview;
    return report;
}

} // namespace rediv
