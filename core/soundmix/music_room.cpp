// Which music clip still needs lengthening to the picture, and how far it may
// run: TimelineDocument members.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "timeline/music_loop.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

constexpr double kRoomSlack = 0.5;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The next start on the clip's lane at or after its own, +∞ when none.
double nextStartOnLane(const TimelineDocument& document, const SegmentLocation& at) {
    const TimelineTrack& lane = document.tracks[at.trackIndex];
    const TimelineSegment& clip = lane.segments[at.segmentIndex];
    double next = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < lane.segments.size(); ++i) {
        const TimelineSegment& other = lane.segments[i];
        if (i != at.segmentIndex && other.timelineStart >= clip.timelineStart)
            next = std::min(next, other.timelineStart);
    }
    return next;
}

// A song the fitting job wrote, which the picture has since cut shorter than it was.
bool canGrowBack(const TimelineSegment& clip) {
    return MusicLoop::isMade(clip.sourceURL) && clip.pictureTrim &&
           clip.pictureTrim->duration > clip.duration + kRoomSlack;
}

} // namespace

std::vector<TimelineSegment> TimelineDocument::replaceableMusic() const {
    std::vector<TimelineSegment> music;
    for (const TimelineTrack& track : tracks) {
        if (track.kind != TrackKind::audio || !startsWith(track.name, musicLaneName))
            continue;
        for (const TimelineSegment& s : track.activeSegments())
            music.push_back(s);
    }
    if (music.empty())
        return musicBedClips();
    return music;
}

std::optional<double> TimelineDocument::musicRoomEnd(const UUID& clipID) const {
    std::optional<SegmentLocation> at = segment(clipID);
    if (!at)
        return std::nullopt;
    return std::min(pictureEnd(), nextStartOnLane(*this, *at));
}

std::optional<TimelineSegment> TimelineDocument::musicToFit(const std::optional<UUID>& clipID) const {
    std::vector<TimelineSegment> candidates = replaceableMusic();
    if (clipID) {
        std::erase_if(candidates, [&](const TimelineSegment& s) { return s.id != *clipID; });
    } else {
        // NaN ends sort last.
        std::stable_sort(candidates.begin(), candidates.end(), [](const TimelineSegment& a, const TimelineSegment& b) {
            const double x = a.timelineEnd();
            const double y = b.timelineEnd();
            return std::isnan(y) ? !std::isnan(x) : x > y;
        });
    }
    const double picture = pictureEnd();
    for (const TimelineSegment& candidate : candidates) {
        std::optional<SegmentLocation> at = segment(candidate.id);
        if (!at)
            continue;
        const TimelineSegment& clip = tracks[at->trackIndex].segments[at->segmentIndex];
        const double room = std::min(picture, nextStartOnLane(*this, *at));
        if (!(room - clip.timelineStart > kRoomSlack))
            continue;
        if (canGrowBack(clip) || std::fabs(room - clip.timelineEnd()) > kRoomSlack)
            return clip;
    }
    return std::nullopt;
}

} // namespace rediv
