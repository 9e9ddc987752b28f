#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/url.h"
#include "soundmix/sfx_policy.h"
#include "timeline/file_names.h"
#include "timeline/sound_lane_place.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

double clampedStart(double at) { return std::isnan(at) ? 0.0 : std::max(0.0, at); }

double clampUnit(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

TimelineTrack newLane(std::string name) {
    TimelineTrack lane;
    lane.kind = TrackKind::audio;
    lane.name = std::move(name);
    return lane;
}

TimelineSegment newSegment(const std::string& url, double duration, double at, Provenance provenance,
                           std::string label) {
    TimelineSegment s;
    s.sourceURL = url;
    s.sourceStart = 0;
    s.duration = duration;
    s.timelineStart = clampedStart(at);
    s.provenance = provenance;
    s.label = std::move(label);
    return s;
}

} // namespace

bool TimelineDocument::isVoiceOverLane(std::size_t i) const {
    const TimelineTrack& t = tracks[i];
    if (t.kind != TrackKind::audio)
        return false;
    if (t.segments.empty())
        return startsWith(t.name, voiceOverLaneName);
    return std::any_of(t.segments.begin(), t.segments.end(), [](const auto& s) { return s.isVoiceOver(); });
}

bool TimelineDocument::isFootageSoundLane(std::size_t i) const {
    const TimelineTrack& t = tracks[i];
    if (t.kind != TrackKind::audio)
        return false;
    if (t.segments.empty())
        return startsWith(t.name, footageSoundLaneName);
    return std::any_of(t.segments.begin(), t.segments.end(), [](const auto& s) { return s.isFromFootage(); });
}

bool TimelineDocument::isAmbienceLane(std::size_t i) const {
    const TimelineTrack& t = tracks[i];
    if (t.kind != TrackKind::audio)
        return false;
    if (t.segments.empty())
        return startsWith(t.name, ambienceLaneName);
    return std::any_of(t.segments.begin(), t.segments.end(), [](const auto& s) { return s.isAmbience(); });
}

std::optional<std::int64_t> TimelineDocument::speakerOfLane(std::size_t i) const {
    const TimelineTrack& t = tracks[i];
    if (t.kind != TrackKind::audio)
        return std::nullopt;
    std::set<std::int64_t> speakers;
    for (const TimelineSegment& s : t.segments) {
        if (!s.speaker)
            return std::nullopt;
        speakers.insert(*s.speaker);
    }
    if (speakers.size() != 1)
        return std::nullopt;
    return *speakers.begin();
}

bool TimelineDocument::hasVoiceOver() const {
    for (const TimelineTrack& t : tracks) {
        if (std::any_of(t.segments.begin(), t.segments.end(), [](const auto& s) { return s.isVoiceOver(); }))
            return true;
    }
    return false;
}

std::optional<std::string> TimelineDocument::voiceAudioURL(const std::string& clipURL) const {
    auto it = voiceAudio.find(URL{clipURL}.path());
    if (it == voiceAudio.end())
        return std::nullopt;
    std::error_code error;
    if (!std::filesystem::exists(it->second, error))
        return std::nullopt;
    return URL::fileURL(it->second).absoluteString;
}

TimelineDocument::UndoName TimelineDocument::addAudio(const std::string& url, double at, double duration,
                                                      const std::string& label, double volume) {
    if (!(duration > 0))
        return std::nullopt;
    bool duckedLane = std::any_of(tracks.begin(), tracks.end(), [](const TimelineTrack& t) {
        return t.kind == TrackKind::audio && t.duckedByVoice;
    });
    if (duration <= effectMaxSeconds && duckedLane) {
        SFXPolicy::Shape shape;
        shape.duration = duration;
        shape.volume = clampUnit(volume);
        if (!addSoundEffect(url, clampedStart(at), shape, label))
            return std::nullopt;
        return "เพิ่มเสียงประกอบ";
    }
    TimelineSegment segment = newSegment(url, duration, at, Provenance::ai, label);
    if (std::optional<std::size_t> base = baseLayer(TrackKind::audio)) {
        if (std::fabs(volume - tracks[*base].volume) > 0.001)
            segment.audioVolume = clampUnit(volume);
        (void)placeOnFreeLayer(std::move(segment), TrackKind::audio);
    } else {
        TimelineTrack lane = newLane(effectLaneName);
        lane.volume = volume;
        lane.segments.push_back(std::move(segment));
        tracks.push_back(std::move(lane));
    }
    return "เพิ่มเสียงประกอบ";
}

std::vector<UUID> TimelineDocument::detachableAudio(const std::set<UUID>& ids) const {
    std::vector<UUID> out;
    for (const TimelineTrack& t : tracks) {
        if (t.kind == TrackKind::audio || !t.includesSourceAudio)
            continue;
        for (const TimelineSegment& s : t.segments) {
            if (ids.count(s.id) && s.isActive() && !s.isAudioMuted() && s.duration > 0.0001)
                out.push_back(s.id);
        }
    }
    return out;
}

std::size_t soundRoleLaneInsertIndex(const TimelineDocument& d) {
    std::optional<std::size_t> lastRole;
    std::optional<std::size_t> firstAudio;
    for (std::size_t i = 0; i < d.tracks.size(); ++i) {
        if (d.isVoiceOverLane(i) || d.isFootageSoundLane(i))
            lastRole = i;
        if (!firstAudio && d.tracks[i].kind == TrackKind::audio)
            firstAudio = i;
    }
    if (lastRole)
        return *lastRole + 1;
    if (firstAudio)
        return *firstAudio;
    return d.tracks.size();
}

TimelineDocument::UndoName TimelineDocument::detachAudio(const std::set<UUID>& segmentIDs) {
    std::vector<UUID> detachable = detachableAudio(segmentIDs);
    if (detachable.empty())
        return std::nullopt;
    std::set<UUID> wanted(detachable.begin(), detachable.end());
    std::vector<TimelineSegment> sounds;
    bool ducked = false;
    for (TimelineTrack& t : tracks) {
        if (t.kind == TrackKind::audio || !t.includesSourceAudio)
            continue;
        for (TimelineSegment& shot : t.segments) {
            if (!wanted.count(shot.id))
                continue;
            TimelineSegment sound;
            sound.sourceURL = shot.sourceURL;
            sound.sourceStart = shot.sourceStart;
            sound.duration = shot.duration;
            sound.timelineStart = shot.timelineStart;
            sound.provenance = Provenance::manual;
            sound.label = shot.label.empty()
                              ? stemOf(shot.sourceURL)
                              : shot.label;
            sound.speed = shot.speed;
            sound.speedCurve = shot.speedCurve;
            sound.audioFadeIn = shot.audioFadeIn;
            sound.audioFadeOut = shot.audioFadeOut;
            sound.fromFootage = true;
            sound.linkedToMain = true;
            double v = shot.audioVolume.value_or(t.volume);
            if (std::fabs(v - 1) > 0.0001)
                sound.audioVolume = v;
            shot.audioMuted = true;
            ducked = ducked || t.duckedByVoice;
            sounds.push_back(std::move(sound));
        }
    }
    std::stable_sort(sounds.begin(), sounds.end(),
                     [](const auto& a, const auto& b) { return a.timelineStart < b.timelineStart; });
    const std::size_t count = sounds.size();
    for (TimelineSegment& sound : sounds) {
        std::vector<std::size_t> candidates;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            if (isFootageSoundLane(i) && !isAmbienceLane(i) && !speakerOfLane(i))
                candidates.push_back(i);
        }
        bool placed = false;
        for (std::size_t i : candidates) {
            if (IntervalCollision::fits(sound.timelineStart, sound.duration, occupied(i, std::nullopt))) {
                insertByTime(std::move(sound), i);
                placed = true;
                break;
            }
        }
        if (placed)
            continue;
        std::string name = candidates.empty() ? std::string(footageSoundLaneName)
                                              : std::string(footageSoundLaneName) + " " +
                                                    std::to_string(candidates.size() + 1);
        TimelineTrack lane = newLane(std::move(name));
        lane.duckedByVoice = ducked;
        lane.segments.push_back(std::move(sound));
        std::size_t at = soundRoleLaneInsertIndex(*this);
        tracks.insert(tracks.begin() + static_cast<std::ptrdiff_t>(at), std::move(lane));
    }
    if (count == 1)
        return "แยกเสียงออกจากคลิป";
    return "แยกเสียงออกจาก " + std::to_string(count) + " คลิป";
}

std::optional<UUID> TimelineDocument::addVoiceOver(const std::string& url, double at, double duration) {
    if (!(duration > 0))
        return std::nullopt;
    TimelineSegment segment = newSegment(url, duration, at, Provenance::manual, voiceOverLaneName);
    segment.voiceOver = true;
    const UUID id = segment.id;
    const bool hadVoice = hasVoiceOver();
    std::vector<std::size_t> lanes;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (isVoiceOverLane(i))
            lanes.push_back(i);
    }
    bool placed = false;
    for (std::size_t i : lanes) {
        if (!tracks[i].isLocked &&
            IntervalCollision::fits(segment.timelineStart, segment.duration, occupied(i, std::nullopt))) {
            insertByTime(std::move(segment), i);
            placed = true;
            break;
        }
    }
    if (!placed) {
        std::string name = lanes.empty() ? std::string(voiceOverLaneName)
                                         : std::string(voiceOverLaneName) + " " + std::to_string(lanes.size() + 1);
        TimelineTrack lane = newLane(std::move(name));
        lane.segments.push_back(std::move(segment));
        std::size_t index = 0;
        if (!lanes.empty()) {
            index = lanes.back() + 1;
        } else {
            auto firstAudio = std::find_if(tracks.begin(), tracks.end(),
                                           [](const TimelineTrack& t) { return t.kind == TrackKind::audio; });
            index = static_cast<std::size_t>(firstAudio - tracks.begin());
        }
        tracks.insert(tracks.begin() + static_cast<std::ptrdiff_t>(index), std::move(lane));
    }
    if (!hadVoice) {
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            TimelineTrack& t = tracks[i];
            if ((t.kind != TrackKind::audio && t.includesSourceAudio) || isFootageSoundLane(i))
                t.duckedByVoice = true;
        }
    }
    return id;
}

TimelineDocument::UndoName TimelineDocument::setAudioMuted(const std::set<UUID>& segmentIDs, bool muted) {
    if (tracks.empty())
        return std::nullopt;
    std::size_t changed = 0;
    for (TimelineTrack& t : tracks) {
        if (t.kind != TrackKind::audio && !t.includesSourceAudio)
            continue;
        for (TimelineSegment& s : t.segments) {
            if (!segmentIDs.count(s.id) || s.isAudioMuted() == muted)
                continue;
            if (muted)
                s.audioMuted = true;
            else
                s.audioMuted.reset();
            s.provenance = Provenance::manual;
            ++changed;
        }
    }
    if (changed == 0)
        return std::nullopt;
    std::string name = muted ? "ปิดเสียงคลิป" : "เปิดเสียงคลิป";
    if (changed == 1)
        return name;
    return name + " " + std::to_string(changed) + " คลิป";
}

std::optional<std::size_t> TimelineDocument::backgroundIndex() const {
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].kind == TrackKind::backgroundVideo)
            return i;
    }
    return std::nullopt;
}

std::size_t TimelineDocument::ensureBackgroundTrack() {
    if (std::optional<std::size_t> existing = backgroundIndex())
        return *existing;
    TimelineTrack background;
    background.kind = TrackKind::backgroundVideo;
    background.name = "พื้นหลัง";
    background.isMuted = true;
    background.includesSourceAudio = true;
    std::optional<std::size_t> main = primaryIndex();
    std::size_t at = main ? std::min(*main + 1, tracks.size()) : tracks.size();
    tracks.insert(tracks.begin() + static_cast<std::ptrdiff_t>(at), std::move(background));
    return at;
}

void TimelineDocument::dropUnusedBackgroundTrack() {
    std::optional<std::size_t> index = backgroundIndex();
    if (!index || !tracks[*index].holdsNoSegments())
        return;
    for (const TimelineTrack& t : tracks) {
        if (t.kind == TrackKind::audio)
            continue;
        for (const TimelineSegment& s : t.segments) {
            if (s.backgroundRemoval)
                return;
        }
    }
    tracks.erase(tracks.begin() + static_cast<std::ptrdiff_t>(*index));
}

std::optional<UUID> TimelineDocument::addBackgroundVideo(const std::string& url, double at, double duration,
                                                         const std::string& label) {
    if (!(duration > 0.05))
        return std::nullopt;
    ensureBackgroundTrack();
    TimelineSegment segment = newSegment(url, duration, at, Provenance::manual, label);
    UUID id = segment.id;
    (void)placeOnFreeLayer(std::move(segment), TrackKind::backgroundVideo);
    return id;
}

std::optional<UUID> TimelineDocument::addBackgroundLoop(const std::string& url, double at, double fileLength,
                                                        double length, const std::string& label) {
    // A non-finite length would never be filled; the piece count is bounded
    // so a huge length cannot make millions of segments either.
    if (!(fileLength > 0.05) || !(length > 0.05) || !std::isfinite(length) || !std::isfinite(fileLength))
        return std::nullopt;
    std::optional<UUID> first;
    double offset = 0;
    std::size_t pieces = 0;
    while (offset < length - 0.05 && pieces < kMaxLoopPieces) {
        double piece = std::min(fileLength, length - offset);
        if (piece > 0.05) {
            ensureBackgroundTrack();
            TimelineSegment segment = newSegment(url, piece, at + offset, Provenance::manual, label);
            if (!first)
                first = segment.id;
            (void)placeOnFreeLayer(std::move(segment), TrackKind::backgroundVideo);
            ++pieces;
        }
        offset += piece;
    }
    return first;
}

} // namespace rediv
