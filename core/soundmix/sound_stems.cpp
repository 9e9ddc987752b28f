// Voice and ambience stems of sound taken from the footage: TimelineDocument members.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/url.h"
#include "media/audio_level.h"
#include "timeline/sound_lane_place.h"
#include "timeline/timeline_document.h"

namespace rediv {

std::vector<UUID> TimelineDocument::splittableStems(const std::set<UUID>& ids) const {
    std::vector<UUID> found;
    for (const TimelineTrack& track : tracks) {
        if (track.kind != TrackKind::audio)
            continue;
        for (const TimelineSegment& clip : track.segments) {
            if (ids.contains(clip.id) && clip.isFromFootage() && !clip.stem && clip.isActive())
                found.push_back(clip.id);
        }
    }
    return found;
}

} // namespace rediv

namespace rediv {

namespace {

// A voice stem and an ambience stem of one clip.
bool partners(const TimelineSegment& a, const TimelineSegment& b) {
    return a.sourceURL == b.sourceURL && std::fabs(a.sourceStart - b.sourceStart) < 0.0005 &&
           std::fabs(a.timelineStart - b.timelineStart) < 0.0005;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

} // namespace

TimelineDocument::UndoName TimelineDocument::splitStems(
    const std::set<UUID>& segmentIDs, const std::map<std::string, std::pair<std::string, std::string>>& files) {
    const std::vector<UUID> work = splittableStems(segmentIDs);
    const std::set<UUID> wanted(work.begin(), work.end());
    std::vector<TimelineSegment> ambience;
    for (TimelineTrack& track : tracks) {
        if (track.kind != TrackKind::audio)
            continue;
        for (TimelineSegment& clip : track.segments) {
            if (!wanted.contains(clip.id))
                continue;
            auto pair = files.find(URL{clip.sourceURL}.path());
            if (pair == files.end())
                continue;
            TimelineSegment room = clip;
            room.id = UUID::random();
            room.stem = SoundStem::ambience;
            room.soundFile = pair->second.second;
            room.audioVolume.reset();
            room.linkedToMain = true;
            room.label = "บรรยากาศ · " + clip.label;
            clip.stem = SoundStem::voice;
            clip.soundFile = pair->second.first;
            ambience.push_back(std::move(room));
        }
    }
    if (ambience.empty())
        return std::nullopt;
    std::stable_sort(ambience.begin(), ambience.end(),
                     [](const TimelineSegment& a, const TimelineSegment& b) { return a.timelineStart < b.timelineStart; });
    const std::size_t made = ambience.size();
    for (TimelineSegment& room : ambience) {
        std::size_t lanes = 0;
        bool placed = false;
        for (std::size_t i = 0; i < tracks.size() && !placed; ++i) {
            if (!isAmbienceLane(i))
                continue;
            ++lanes;
            if (tracks[i].isLocked ||
                !IntervalCollision::fits(room.timelineStart, room.duration, occupied(i, std::nullopt)))
                continue;
            insertByTime(std::move(room), i);
            placed = true;
        }
        if (placed)
            continue;
        TimelineTrack lane;
        lane.kind = TrackKind::audio;
        lane.name = lanes == 0 ? std::string(ambienceLaneName) : std::string(ambienceLaneName) + " " + std::to_string(lanes + 1);
        lane.volume = AudioLevel::clampGain(std::pow(10.0, ambienceLaneDB / 20));
        lane.duckedByVoice = true;
        lane.duckDB = ambienceDuckDB;
        lane.segments.push_back(std::move(room));
        const std::size_t at = soundRoleLaneInsertIndex(*this);
        tracks.insert(tracks.begin() + static_cast<std::ptrdiff_t>(at), std::move(lane));
    }
    if (made == 1)
        return "แยกเสียงพื้นหลัง";
    return "แยกเสียงพื้นหลัง " + std::to_string(made) + " คลิป";
}

std::vector<UUID> TimelineDocument::mergeableStems(const std::set<UUID>& ids) const {
    std::vector<const TimelineSegment*> all;
    for (const TimelineTrack& track : tracks)
        for (const TimelineSegment& clip : track.segments)
            all.push_back(&clip);
    std::vector<UUID> voices;
    auto add = [&](const UUID& id) {
        if (std::find(voices.begin(), voices.end(), id) == voices.end())
            voices.push_back(id);
    };
    for (const TimelineSegment* clip : all) {
        if (!ids.contains(clip->id) || !clip->stem)
            continue;
        if (*clip->stem == SoundStem::voice) {
            add(clip->id);
            continue;
        }
        for (const TimelineSegment* other : all) {
            if (other->stem == SoundStem::voice && partners(*other, *clip)) {
                add(other->id);
                break;
            }
        }
    }
    return voices;
}

TimelineDocument::UndoName TimelineDocument::mergeStems(const std::set<UUID>& segmentIDs) {
    const std::vector<UUID> voices = mergeableStems(segmentIDs);
    if (voices.empty())
        return std::nullopt;
    const std::set<UUID> wanted(voices.begin(), voices.end());
    std::vector<TimelineSegment> merged;
    for (TimelineTrack& track : tracks) {
        for (TimelineSegment& clip : track.segments) {
            if (!wanted.contains(clip.id))
                continue;
            merged.push_back(clip);
            clip.stem.reset();
            clip.soundFile.reset();
            clip.speaker.reset();
        }
    }
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (!isAmbienceLane(i))
            continue;
        std::erase_if(tracks[i].segments, [&](const TimelineSegment& clip) {
            return clip.isAmbience() &&
                   std::any_of(merged.begin(), merged.end(), [&](const TimelineSegment& v) { return partners(v, clip); });
        });
    }
    std::erase_if(tracks, [](const TimelineTrack& t) {
        return t.kind == TrackKind::audio && t.holdsNoSegments() && startsWith(t.name, ambienceLaneName);
    });
    if (merged.size() == 1)
        return "รวมเสียงพื้นหลังกลับ";
    return "รวมเสียงพื้นหลังกลับ " + std::to_string(merged.size()) + " คลิป";
}

} // namespace rediv
