// Splitting clip sound into one lane per speaker and merging the pieces back:
// TimelineDocument members.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/url.h"
#include "soundmix/speaker_turn.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

constexpr double shortestPiece = 0.15;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string speakerLane(std::int64_t speaker) {
    return std::string(TimelineDocument::speakerLaneName) + " " + std::to_string(speaker);
}

TimelineTrack newSoundLane(std::string name, TimelineSegment clip, bool ducked) {
    TimelineTrack lane;
    lane.kind = TrackKind::audio;
    lane.name = std::move(name);
    lane.isMagnetic = false;
    lane.includesSourceAudio = false;
    lane.volume = 1.0;
    lane.duckedByVoice = ducked;
    lane.segments.push_back(std::move(clip));
    return lane;
}

// Where a new lane goes: after the last lane the test picks, else before the
// first audio track, else at the end.
template <typename Anchor> std::size_t laneIndexAfter(const TimelineDocument& d, Anchor anchor) {
    std::optional<std::size_t> last;
    std::optional<std::size_t> firstAudio;
    for (std::size_t i = 0; i < d.tracks.size(); ++i) {
        if (anchor(i))
            last = i;
        if (!firstAudio && d.tracks[i].kind == TrackKind::audio)
            firstAudio = i;
    }
    if (last)
        return *last + 1;
    return firstAudio.value_or(d.tracks.size());
}

// The pieces of one clip, or none when its turns do not reach it.
std::vector<TimelineSegment> cutBySpeaker(const TimelineSegment& clip, const std::vector<SpeakerTurn>& turns) {
    const std::vector<SpeakerTurn> pieces =
        SpeakerTurn::pieces(clip.sourceStart, clip.sourceStart + clip.sourceConsumed(), turns, shortestPiece);
    std::vector<TimelineSegment> out;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const SpeakerTurn& piece = pieces[k];
        TimelineSegment part = clip;
        if (k > 0)
            part.id = UUID::random();
        if (clip.speedCurve) {
            const double from = clip.clipTimeAtSourceTime(piece.start);
            const double to = clip.clipTimeAtSourceTime(piece.end);
            const TimelineSegment timed = clip.retimedPart(from, to);
            part.duration = to - from;
            part.timelineStart = clip.timelineStart + from;
            part.speed = timed.speed;
            part.speedCurve = timed.speedCurve;
        } else {
            const double v = std::max(clip.speed, 0.01);
            part.duration = (piece.end - piece.start) / v;
            part.timelineStart = clip.timelineStart + (piece.start - clip.sourceStart) / v;
        }
        part.sourceStart = piece.start;
        part.audioFadeIn = k == 0 ? std::min(part.duration, clip.audioFadeIn) : 0;
        part.audioFadeOut = k + 1 == pieces.size() ? std::min(part.duration, clip.audioFadeOut) : 0;
        part.speaker = piece.speaker;
        part.label = speakerLane(piece.speaker) + " · " + clip.label;
        out.push_back(std::move(part));
    }
    return out;
}

struct SetAside {
    TimelineSegment piece;
    bool ducked = false;
};

} // namespace

std::vector<UUID> TimelineDocument::splittableBySpeaker(const std::set<UUID>& ids) const {
    std::vector<UUID> found;
    for (const TimelineTrack& track : tracks) {
        if (track.kind != TrackKind::audio)
            continue;
        for (const TimelineSegment& clip : track.segments) {
            if (ids.contains(clip.id) && clip.isFromFootage() && !clip.isAmbience() && !clip.speaker &&
                clip.isActive())
                found.push_back(clip.id);
        }
    }
    return found;
}

TimelineDocument::UndoName TimelineDocument::splitBySpeaker(
    const std::set<UUID>& segmentIDs, const std::map<std::string, std::vector<SpeakerTurn>>& turns) {
    const std::vector<UUID> work = splittableBySpeaker(segmentIDs);
    const std::set<UUID> splittable(work.begin(), work.end());
    if (tracks.empty())
        return std::nullopt;
    std::vector<SetAside> aside;
    for (TimelineTrack& track : tracks) {
        if (track.kind != TrackKind::audio)
            continue;
        std::vector<TimelineSegment> kept;
        for (TimelineSegment& clip : track.segments) {
            auto found = splittable.contains(clip.id) ? turns.find(URL{clip.sourceURL}.path()) : turns.end();
            std::vector<TimelineSegment> pieces;
            if (found != turns.end())
                pieces = cutBySpeaker(clip, found->second);
            if (pieces.empty()) {
                kept.push_back(std::move(clip));
                continue;
            }
            for (TimelineSegment& piece : pieces)
                aside.push_back({std::move(piece), track.duckedByVoice});
        }
        track.segments = std::move(kept);
    }
    if (aside.empty())
        return std::nullopt;
    std::stable_sort(aside.begin(), aside.end(), [](const SetAside& a, const SetAside& b) {
        return a.piece.timelineStart < b.piece.timelineStart;
    });
    std::set<std::int64_t> speakers;
    for (SetAside& item : aside) {
        const std::int64_t n = *item.piece.speaker;
        speakers.insert(n);
        const std::string name = speakerLane(n);
        bool placed = false;
        for (std::size_t i = 0; i < tracks.size() && !placed; ++i) {
            const bool candidate = speakerOfLane(i) == n ||
                                   (tracks[i].kind == TrackKind::audio && tracks[i].segments.empty() &&
                                    tracks[i].name == name);
            if (!candidate ||
                !IntervalCollision::fits(item.piece.timelineStart, item.piece.duration, occupied(i, std::nullopt)))
                continue;
            insertByTime(std::move(item.piece), i);
            placed = true;
        }
        if (placed)
            continue;
        const std::size_t at = laneIndexAfter(*this, [&](std::size_t i) {
            if (isVoiceOverLane(i))
                return true;
            if (!isFootageSoundLane(i) || isAmbienceLane(i))
                return false;
            const std::optional<std::int64_t> speaker = speakerOfLane(i);
            return !speaker || *speaker < n;
        });
        tracks.insert(tracks.begin() + static_cast<std::ptrdiff_t>(at),
                      newSoundLane(name, std::move(item.piece), item.ducked));
    }
    std::erase_if(tracks, [](const TimelineTrack& t) {
        return t.kind == TrackKind::audio && t.segments.empty() && startsWith(t.name, footageSoundLaneName);
    });
    return "แยกตามคนพูด " + std::to_string(speakers.size()) + " คน";
}

std::vector<std::vector<TimelineSegment>> TimelineDocument::speakerChains(const std::set<UUID>& ids) const {
    std::vector<TimelineSegment> pieces;
    for (const TimelineTrack& track : tracks) {
        for (const TimelineSegment& clip : track.segments) {
            if (clip.speaker && clip.isFromFootage())
                pieces.push_back(clip);
        }
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const TimelineSegment& a, const TimelineSegment& b) {
        return a.timelineStart < b.timelineStart;
    });
    std::vector<std::vector<TimelineSegment>> chains;
    for (TimelineSegment& piece : pieces) {
        bool joins = false;
        if (!chains.empty()) {
            const TimelineSegment& last = chains.back().back();
            bool sourceGoesOn = false;
            if (last.speedCurve) {
                const double played = SegmentTimeMap::curve(*last.speedCurve, last.duration).sourceDuration();
                sourceGoesOn = std::fabs(last.sourceStart + played - piece.sourceStart) < 0.005;
            } else {
                sourceGoesOn = std::fabs(last.sourceStart + last.duration * std::max(last.speed, 0.01) -
                                         piece.sourceStart) < 0.001;
            }
            joins = last.sourceURL == piece.sourceURL && sourceGoesOn &&
                    std::fabs(last.timelineStart + last.duration - piece.timelineStart) < 0.001;
        }
        if (joins)
            chains.back().push_back(std::move(piece));
        else
            chains.push_back({std::move(piece)});
    }
    std::erase_if(chains, [&](const std::vector<TimelineSegment>& chain) {
        return std::none_of(chain.begin(), chain.end(), [&](const TimelineSegment& s) { return ids.contains(s.id); });
    });
    return chains;
}

TimelineDocument::UndoName TimelineDocument::mergeSpeakers(const std::set<UUID>& segmentIDs) {
    const std::vector<std::vector<TimelineSegment>> chains = speakerChains(segmentIDs);
    if (chains.empty())
        return std::nullopt;
    std::set<UUID> taken;
    for (const auto& chain : chains)
        for (const TimelineSegment& piece : chain)
            taken.insert(piece.id);
    for (TimelineTrack& track : tracks)
        std::erase_if(track.segments, [&](const TimelineSegment& s) { return taken.contains(s.id); });

    for (const auto& chain : chains) {
        const TimelineSegment& head = chain.front();
        const TimelineSegment& tail = chain.back();
        TimelineSegment merged = head;
        merged.duration = 0;
        for (const TimelineSegment& piece : chain)
            merged.duration += piece.duration;
        merged.speaker.reset();
        merged.audioFadeOut = tail.audioFadeOut;
        const std::size_t mark = head.label.find(" · ");
        if (mark != std::string::npos)
            merged.label = head.label.substr(mark + std::string_view(" · ").size());
        if (head.speedCurve && tail.speedCurve) {
            SpeedCurve curve = *head.speedCurve;
            curve.domainEnd = tail.speedCurve->domainEnd;
            const SegmentTimeMap::Integral integral = SegmentTimeMap::Integral::of(curve, 2048);
            merged.speed = integral.cumulative.empty() ? 1.0 : 1.0 / std::max(integral.total(), 1e-9);
            merged.speedCurve = std::move(curve);
        }

        auto isTarget = [&](std::size_t i) {
            return isFootageSoundLane(i) && !isAmbienceLane(i) && !speakerOfLane(i);
        };
        std::size_t targets = 0;
        bool placed = false;
        for (std::size_t i = 0; i < tracks.size() && !placed; ++i) {
            if (!isTarget(i))
                continue;
            ++targets;
            if (!IntervalCollision::fits(merged.timelineStart, merged.duration, occupied(i, std::nullopt)))
                continue;
            insertByTime(merged, i);
            placed = true;
        }
        if (placed)
            continue;
        const std::string name = targets == 0 ? std::string(footageSoundLaneName)
                                              : std::string(footageSoundLaneName) + " " + std::to_string(targets + 1);
        const std::size_t at = laneIndexAfter(*this, [&](std::size_t i) { return isVoiceOverLane(i); });
        tracks.insert(tracks.begin() + static_cast<std::ptrdiff_t>(at), newSoundLane(name, std::move(merged), false));
    }
    std::erase_if(tracks, [](const TimelineTrack& t) {
        return t.kind == TrackKind::audio && t.segments.empty() && startsWith(t.name, speakerLaneName);
    });
    if (chains.size() == 1)
        return "รวมคนพูดกลับ";
    return "รวมคนพูดกลับ " + std::to_string(chains.size()) + " คลิป";
}

} // namespace rediv
