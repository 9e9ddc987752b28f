// The least of the layer-row placement that the sound and overlay edits need:
// base rows, free-row placement, occupancy and insertion by time. The layer
// rows replace the overlay-video choice with their own row placement.
#include <algorithm>
#include <cmath>
#include <string>

#include "timeline/timeline_document.h"

namespace rediv {

namespace {

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

constexpr std::string_view kEffectLanePrefix = "เสียงประกอบ";

std::string newRowName(const TimelineDocument& document, TrackKind kind, std::size_t base) {
    switch (kind) {
    case TrackKind::overlayVideo: {
        std::size_t inserts = 0;
        for (const TimelineTrack& t : document.tracks) {
            if (t.kind == TrackKind::overlayVideo && !t.isItemRow)
                ++inserts;
        }
        return inserts == 0 ? "ภาพแทรก" : "ภาพแทรก " + std::to_string(inserts + 1);
    }
    case TrackKind::backgroundVideo:
        return "พื้นหลัง";
    default:
        return document.tracks[base].name;
    }
}

} // namespace

std::optional<std::size_t> TimelineDocument::baseLayer(TrackKind kind) const {
    if (kind == TrackKind::audio) {
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            if (tracks[i].kind == TrackKind::audio && !isVoiceOverLane(i) && !isFootageSoundLane(i))
                return i;
        }
        return std::nullopt;
    }
    std::optional<std::size_t> last;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].kind == kind && !tracks[i].isItemRow)
            last = i;
    }
    return last;
}

std::vector<TimeRange> TimelineDocument::occupied(std::size_t trackIndex, const std::optional<UUID>& except) const {
    std::vector<TimeRange> ranges;
    for (const TimelineSegment& s : tracks[trackIndex].segments) {
        if (!s.isActive() || (except && s.id == *except))
            continue;
        ranges.push_back({s.timelineStart, s.timelineStart + s.duration});
    }
    return ranges;
}

void TimelineDocument::insertByTime(TimelineSegment segment, std::size_t trackIndex) {
    auto& segments = tracks[trackIndex].segments;
    auto at = std::find_if(segments.begin(), segments.end(),
                           [&](const TimelineSegment& s) { return s.timelineStart > segment.timelineStart; });
    segments.insert(at, std::move(segment));
}

bool TimelineDocument::placeOnFreeLayer(TimelineSegment segment, TrackKind kind) {
    std::optional<std::size_t> base = baseLayer(kind);
    if (!base)
        return false;
    const bool longSound = kind == TrackKind::audio && segment.duration > effectMaxSeconds;
    auto isEffectLane = [&](std::size_t i) { return startsWith(tracks[i].name, kEffectLanePrefix); };

    // Rows of the kind, nearest to the base row first.
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].kind == kind && !tracks[i].isItemRow)
            rows.push_back(i);
    }
    std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
        auto distance = [&](std::size_t i) { return i > *base ? i - *base : *base - i; };
        return distance(a) < distance(b);
    });
    bool sawOtherLane = false;
    for (std::size_t i : rows) {
        if (tracks[i].isLocked)
            continue;
        if (kind == TrackKind::audio && (isVoiceOverLane(i) || isFootageSoundLane(i)))
            continue;
        if (longSound && isEffectLane(i))
            continue;
        sawOtherLane = true;
        if (IntervalCollision::fits(segment.timelineStart, segment.duration, occupied(i, std::nullopt))) {
            insertByTime(std::move(segment), i);
            return true;
        }
    }

    TimelineTrack row;
    row.kind = kind;
    if (longSound && !sawOtherLane) {
        // Only sound-effect lanes were there: a long sound gets a music lane at the end.
        std::size_t named = 0;
        for (const TimelineTrack& t : tracks) {
            if (startsWith(t.name, "เพลงประกอบ"))
                ++named;
        }
        row.name = named == 0 ? "เพลงประกอบ" : "เพลงประกอบ " + std::to_string(named + 1);
        row.segments.push_back(std::move(segment));
        tracks.push_back(std::move(row));
        return true;
    }
    const TimelineTrack& shape = tracks[*base];
    row.name = newRowName(*this, kind, *base);
    row.isMuted = shape.isMuted;
    row.includesSourceAudio = shape.includesSourceAudio;
    row.volume = kind == TrackKind::audio ? 1.0 : shape.volume;
    row.duckedByVoice = shape.duckedByVoice;
    row.segments.push_back(std::move(segment));
    std::size_t after = rows.empty() ? *base : *std::max_element(rows.begin(), rows.end());
    tracks.insert(tracks.begin() + static_cast<std::ptrdiff_t>(after + 1), std::move(row));
    return true;
}

} // namespace rediv
