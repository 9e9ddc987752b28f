#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "timeline/timeline_document.h"

namespace rediv {
namespace {

constexpr double kSameTime = 0.000001;
constexpr double kDropSlack = 0.000000001;

bool isPlayingGap(const TimelineSegment& s) { return s.isGapClip() && s.isActive(); }

// The scheme as written: letters, digits, "+", "-" and "." after a letter, up to the first ":".
std::string_view schemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return {};
    const std::string_view scheme = url.substr(0, colon);
    auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isAlpha(scheme.front()))
        return {};
    for (char c : scheme) {
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return {};
    }
    return scheme;
}

// A time handed to the gap edits: NaN and negative times count as 0.
double timeOrZero(double t) { return std::isnan(t) || t < 0 ? 0.0 : t; }

} // namespace

bool TimelineSegment::isGapURL(std::string_view url) { return schemeOf(url) == gapScheme; }

TimelineSegment TimelineSegment::gap(double duration) {
    TimelineSegment gap;
    gap.sourceURL = std::string(gapURL);
    gap.sourceStart = 0;
    gap.timelineStart = 0;
    gap.duration = std::isfinite(duration) && duration >= 0 ? duration : 0.0;
    gap.state = SegmentState::active;
    gap.provenance = Provenance::manual;
    gap.label = "ช่องว่าง";
    return gap;
}

std::vector<TimelineSegment> TimelineTrack::footageSegments() const {
    std::vector<TimelineSegment> out;
    for (const TimelineSegment& s : segments) {
        if (s.playsFootage())
            out.push_back(s);
    }
    return out;
}

std::size_t TimelineTrack::gapCount() const {
    return static_cast<std::size_t>(std::count_if(segments.begin(), segments.end(), isPlayingGap));
}

std::size_t TimelineDocument::mainGapCount() const {
    const std::optional<std::size_t> main = primaryIndex();
    return main ? tracks[*main].gapCount() : 0;
}

std::vector<UUID> TimelineDocument::mainGapIDs() const {
    std::vector<UUID> ids;
    if (const std::optional<std::size_t> main = primaryIndex()) {
        for (const TimelineSegment& s : tracks[*main].segments) {
            if (isPlayingGap(s))
                ids.push_back(s.id);
        }
    }
    return ids;
}

void TimelineDocument::tidyGaps(std::size_t trackIndex, bool keepTrailing) {
    if (trackIndex >= tracks.size())
        return;
    const double limit = oneFrame() + kDropSlack;
    std::vector<TimelineSegment>& segments = tracks[trackIndex].segments;
    std::vector<TimelineSegment> kept;
    kept.reserve(segments.size());
    bool removed = false;
    for (TimelineSegment& s : segments) {
        if (isPlayingGap(s) && s.duration <= limit) {
            removed = true;
        } else if (isPlayingGap(s) && !kept.empty() && isPlayingGap(kept.back())) {
            kept.back().duration += s.duration;
            removed = true;
        } else {
            kept.push_back(std::move(s));
        }
    }
    while (!keepTrailing && !kept.empty() && kept.back().isGapClip()) {
        kept.pop_back();
        removed = true;
    }
    segments = std::move(kept);
    if (removed)
        pruneGroups();
}

namespace {

// After a shot on a main track changed length by -removed: a shorter shot
// leaves (or widens) a gap on `side`, a longer one eats into the gap there.
void padOrEat(TimelineDocument& doc, std::size_t trackIndex, std::size_t segmentIndex, TimelineDocument::Edge side,
              double removed) {
    std::vector<TimelineSegment>& segments = doc.tracks[trackIndex].segments;
    const bool before = side == TimelineDocument::Edge::start;
    const std::optional<std::size_t> neighbour =
        before ? (segmentIndex > 0 ? std::optional<std::size_t>(segmentIndex - 1) : std::nullopt)
               : (segmentIndex + 1 < segments.size() ? std::optional<std::size_t>(segmentIndex + 1) : std::nullopt);
    const bool gapBeside = neighbour && segments[*neighbour].isGapClip();
    if (removed > kSameTime && std::isfinite(removed)) {
        if (gapBeside)
            segments[*neighbour].duration += removed;
        else
            segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(before ? segmentIndex : segmentIndex + 1),
                            TimelineSegment::gap(removed));
    } else if (removed < -kSameTime && std::isfinite(removed) && gapBeside) {
        const double left = segments[*neighbour].duration + removed;
        if (left > doc.oneFrame())
            segments[*neighbour].duration = left;
        else
            segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(*neighbour));
    }
    doc.tidyGaps(trackIndex, false);
    doc.relayout();
    doc.pruneGroups();
}

} // namespace

TimelineDocument::UndoName TimelineDocument::deleteLeavingGap(const UUID& segmentID) {
    const std::optional<SegmentLocation> at = segment(segmentID);
    if (!at)
        return std::nullopt;
    TimelineSegment& s = tracks[at->trackIndex].segments[at->segmentIndex];
    if (tracks[at->trackIndex].kind != TrackKind::primaryVideo || !s.isActive() || s.isGapClip()) {
        const bool wasGap = s.isGapClip();
        if (!deleteSegment(segmentID, true))
            return std::nullopt;
        return wasGap ? "ปิดช่องว่าง" : "ลบคลิป";
    }
    s = TimelineSegment::gap(s.duration);
    tidyGaps(at->trackIndex, false);
    relayout();
    pruneGroups();
    return "ลบคลิป (เว้นช่องว่าง)";
}

TimelineDocument::UndoName TimelineDocument::trimLeavingGap(const UUID& segmentID, Edge edge, double to,
                                                            std::optional<double> assetDuration) {
    const std::optional<SegmentLocation> at = segment(segmentID);
    if (!at || tracks[at->trackIndex].kind != TrackKind::primaryVideo ||
        tracks[at->trackIndex].segments[at->segmentIndex].isGapClip())
        return trim(segmentID, edge, to, assetDuration);
    const double oldDuration = tracks[at->trackIndex].segments[at->segmentIndex].duration;
    UndoName name = trim(segmentID, edge, to, assetDuration);
    if (!name)
        return std::nullopt;
    if (const std::optional<SegmentLocation> now = segment(segmentID))
        padOrEat(*this, now->trackIndex, now->segmentIndex, edge,
                 oldDuration - tracks[now->trackIndex].segments[now->segmentIndex].duration);
    return name;
}

TimelineDocument::UndoName TimelineDocument::setSpeedLeavingGap(const UUID& segmentID, double speed) {
    const std::optional<SegmentLocation> at = segment(segmentID);
    if (!at || tracks[at->trackIndex].kind != TrackKind::primaryVideo ||
        tracks[at->trackIndex].segments[at->segmentIndex].isGapClip())
        return setSpeed(segmentID, speed);
    const double oldDuration = tracks[at->trackIndex].segments[at->segmentIndex].duration;
    UndoName name = setSpeed(segmentID, speed);
    if (!name)
        return std::nullopt;
    if (const std::optional<SegmentLocation> now = segment(segmentID))
        padOrEat(*this, now->trackIndex, now->segmentIndex, Edge::end,
                 oldDuration - tracks[now->trackIndex].segments[now->segmentIndex].duration);
    return name;
}

TimelineDocument::UndoName TimelineDocument::moveLeavingGap(const UUID& segmentID, double toTime) {
    const std::optional<SegmentLocation> at = segment(segmentID);
    if (!at || tracks[at->trackIndex].kind != TrackKind::primaryVideo)
        return moveToTime(segmentID, toTime);
    const std::size_t t = at->trackIndex;
    const TimelineSegment& moving = tracks[t].segments[at->segmentIndex];
    if (!moving.isActive() || toTime == std::numeric_limits<double>::infinity())
        return std::nullopt;
    const double target = timeOrZero(toTime);
    if (std::abs(target - moving.timelineStart) <= kSameTime || !std::isfinite(moving.duration))
        return std::nullopt;

    TimelineSegment copy = moving;
    copy.provenance = Provenance::manual;
    {
        std::vector<TimelineSegment>& segments = tracks[t].segments;
        if (copy.isGapClip())
            segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(at->segmentIndex));
        else
            segments[at->segmentIndex] = TimelineSegment::gap(copy.duration);
    }
    tidyGaps(t, true);
    relayout();

    std::vector<TimelineSegment>& segments = tracks[t].segments;
    const double frame = oneFrame();
    const double trackEnd = tracks[t].duration();
    if (target >= trackEnd - kSameTime) {
        if (target - trackEnd > frame)
            segments.push_back(TimelineSegment::gap(target - trackEnd));
        segments.push_back(std::move(copy));
    } else {
        auto hit = std::find_if(segments.begin(), segments.end(),
                                [&](const TimelineSegment& s) { return s.isActive() && s.containsTimelineTime(target); });
        if (hit == segments.end()) {
            segments.push_back(std::move(copy));
        } else if (hit->isGapClip()) {
            const double lead = target - hit->timelineStart;
            const double tail = hit->timelineEnd() - target - copy.duration;
            std::vector<TimelineSegment> pieces;
            if (lead > frame)
                pieces.push_back(TimelineSegment::gap(lead));
            pieces.push_back(std::move(copy));
            if (tail > frame)
                pieces.push_back(TimelineSegment::gap(tail));
            const auto position = segments.erase(hit);
            segments.insert(position, pieces.begin(), pieces.end());
        } else {
            const bool before = target + copy.duration / 2 < hit->timelineStart + hit->duration / 2;
            segments.insert(before ? hit : hit + 1, std::move(copy));
        }
    }
    tidyGaps(t, false);
    relayout();
    pruneGroups();
    return "ย้ายคลิป";
}

TimelineDocument::UndoName TimelineDocument::insertGap(double at, double duration) {
    const std::optional<std::size_t> main = primaryIndex();
    if (!main || !(duration > oneFrame()) || !std::isfinite(duration) || at == std::numeric_limits<double>::infinity())
        return std::nullopt;
    const double time = timeOrZero(at);
    const std::vector<TimelineSegment>& before = tracks[*main].segments;
    const bool inside = std::any_of(before.begin(), before.end(), [&](const TimelineSegment& s) {
        return s.isActive() && s.timelineStart <= time && time < s.timelineEnd() && std::abs(s.timelineStart - time) > kSameTime;
    });
    if (inside)
        split(time, std::set<UUID>{tracks[*main].id});
    std::vector<TimelineSegment>& segments = tracks[*main].segments;
    auto position = std::find_if(segments.begin(), segments.end(), [&](const TimelineSegment& s) {
        return s.isActive() && s.timelineStart >= time - kSameTime;
    });
    segments.insert(position, TimelineSegment::gap(duration));
    tidyGaps(*main, true);
    relayout();
    return "ใส่ช่องว่าง";
}

TimelineDocument::UndoName TimelineDocument::closeGap(const UUID& segmentID) {
    const std::optional<SegmentLocation> at = segment(segmentID);
    if (!at || !tracks[at->trackIndex].segments[at->segmentIndex].isGapClip())
        return std::nullopt;
    std::vector<TimelineSegment>& segments = tracks[at->trackIndex].segments;
    segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(at->segmentIndex));
    relayout();
    pruneGroups();
    return "ปิดช่องว่าง";
}

TimelineDocument::UndoName TimelineDocument::closeAllMainGaps() {
    const std::optional<std::size_t> main = primaryIndex();
    if (!main)
        return std::nullopt;
    const std::size_t count = tracks[*main].gapCount();
    if (count == 0)
        return std::nullopt;
    std::erase_if(tracks[*main].segments, [](const TimelineSegment& s) { return s.isGapClip(); });
    relayout();
    pruneGroups();
    if (count == 1)
        return "ปิดช่องว่าง";
    return "ปิดช่องว่างทั้งหมด (" + std::to_string(count) + ")";
}

} // namespace rediv
