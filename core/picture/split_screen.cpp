// Split-screen layouts: an insert on an overlay row shown beside the main
// picture. Every shot placed in a cell keeps its former geometry in its
// `splitPrior` until the layout is cleared.

#include <algorithm>
#include <cmath>
#include <set>

#include "timeline/timeline_document.h"

namespace rediv {

namespace {

// Priors within this distance of the insert's range belong to its legacy layout.
constexpr double kLegacyReach = 0.02;

struct Range {
    double start = 0;
    double end = 0;
    double length() const { return end - start; }
    double overlap(const TimelineSegment& segment) const {
        return std::min(end, segment.timelineEnd()) - std::max(start, segment.timelineStart);
    }
};

// The insert's track index and range, when it sits on an overlay row of a
// document with a main track.
std::optional<std::pair<std::size_t, Range>> insertOf(const TimelineDocument& document, const UUID& insertID) {
    const std::optional<SegmentLocation> at = document.segment(insertID);
    if (!at || document.tracks[at->trackIndex].kind != TrackKind::overlayVideo || !document.primaryIndex())
        return std::nullopt;
    const TimelineSegment& insert = document.tracks[at->trackIndex].segments[at->segmentIndex];
    return std::pair{at->trackIndex, Range{insert.timelineStart, insert.timelineEnd()}};
}

bool isLegacy(const TimelineSegment& segment) { return segment.splitPrior && !segment.splitPrior->insertID; }

bool withinLegacyReach(const TimelineSegment& segment, const Range& range) {
    return segment.timelineStart >= range.start - kLegacyReach && segment.timelineEnd() <= range.end + kLegacyReach;
}

bool hasLegacyLayout(const TimelineDocument& document, const Range& range) {
    const std::size_t main = *document.primaryIndex();
    return std::any_of(document.tracks[main].segments.begin(), document.tracks[main].segments.end(),
                       [&](const TimelineSegment& s) { return isLegacy(s) && withinLegacyReach(s, range); });
}

// The first playing clip of another overlay row that covers at least half the insert.
std::optional<UUID> thirdClip(const TimelineDocument& document, std::size_t insertTrack, const Range& range) {
    for (std::size_t t = 0; t < document.tracks.size(); ++t) {
        const TimelineTrack& track = document.tracks[t];
        if (t == insertTrack || track.kind != TrackKind::overlayVideo)
            continue;
        for (const TimelineSegment& segment : track.segments) {
            if (segment.isActive() && range.overlap(segment) >= range.length() / 2)
                return segment.id;
        }
    }
    return std::nullopt;
}

void placeInCell(TimelineDocument& document, const UUID& shotID, const UUID& insertID, const SplitLayouts::Cell& cell) {
    TimelineSegment* shot = document.findSegment(shotID);
    if (shot == nullptr)
        return;
    // A shot already in a layout keeps the geometry from before the first one.
    if (!shot->splitPrior)
        shot->splitPrior = SplitPrior::of(*shot, insertID);
    shot->splitPrior->insertID = insertID;
    std::erase_if(shot->keyframes, SplitPrior::isPositionKeyframe);
    shot->scale = cell.scale;
    shot->offsetX = cell.x;
    shot->offsetY = cell.y;
}

void restoreLayout(TimelineDocument& document, const UUID& insertID, const std::set<UUID>& spared) {
    for (TimelineTrack& track : document.tracks) {
        for (TimelineSegment& segment : track.segments) {
            if (spared.contains(segment.id) || !segment.splitPrior || segment.splitPrior->insertID != insertID)
                continue;
            segment.splitPrior->restore(segment);
            segment.splitPrior.reset();
        }
    }
}

void removeDivider(TimelineDocument& document, const UUID& insertID, double at) {
    const TimelineSegment* insert = document.findSegment(insertID);
    if (insert != nullptr && insert->splitPrior && insert->splitPrior->dividerID) {
        const UUID dividerID = *insert->splitPrior->dividerID;
        if (std::erase_if(document.overlays, [&](const OverlayItem& item) { return item.id == dividerID; }) > 0)
            return;
    }
    std::erase_if(document.overlays, [&](const OverlayItem& item) {
        return item.label == TimelineDocument::splitDividerLabel && std::fabs(item.start - at) <= 0.02;
    });
}

OverlayItem dividerItem(const std::string& url, const Range& range, double widthPct) {
    OverlayItem item;
    item.kind = OverlayKind::image;
    item.imageURL = url;
    item.label = TimelineDocument::splitDividerLabel;
    item.start = range.start;
    item.duration = range.length();
    item.centerX = 0.5;
    item.centerY = 0.5;
    item.widthPct = widthPct;
    item.linkedToMain = true;
    return item;
}

} // namespace

TimelineDocument::UndoName TimelineDocument::applySplitLayout(SplitLayout layout, const UUID& insertID,
                                                              const std::optional<std::string>& divider) {
    const auto found = insertOf(*this, insertID);
    if (!found)
        return std::nullopt;
    const auto [insertTrack, range] = *found;
    std::optional<UUID> third;
    if (layout == SplitLayout::threeUp) {
        third = thirdClip(*this, insertTrack, range);
        if (!third)
            return std::nullopt;
    }
    // The main track is cut before the shots inside are known, so the layout
    // is built on a copy that is kept only when it applies.
    TimelineDocument changed = *this;
    const std::size_t main = *changed.primaryIndex();
    const std::set<UUID> mainOnly{changed.tracks[main].id};
    (void)changed.split(range.start, mainOnly);
    (void)changed.split(range.end, mainOnly);

    const double reach = 1 / std::max(1.0, changed.frameRate) + 0.001;
    std::vector<UUID> mainShots;
    for (const TimelineSegment& segment : changed.tracks[main].segments) {
        if (segment.isActive() && segment.timelineStart >= range.start - reach &&
            segment.timelineEnd() <= range.end + reach)
            mainShots.push_back(segment.id);
    }
    if (mainShots.empty())
        return std::nullopt;

    std::set<UUID> spared(mainShots.begin(), mainShots.end());
    spared.insert(insertID);
    if (third)
        spared.insert(*third);
    restoreLayout(changed, insertID, spared);

    const std::vector<SplitLayouts::Cell> cells = SplitLayouts::cells(layout);
    for (const UUID& shot : mainShots)
        placeInCell(changed, shot, insertID, cells[0]);
    placeInCell(changed, insertID, insertID, cells[1]);
    if (third)
        placeInCell(changed, *third, insertID, cells[2]);

    removeDivider(changed, insertID, range.start);
    const std::optional<SplitLayouts::Divider> box =
        SplitLayouts::divider(layout, changed.renderSize.width, changed.renderSize.height);
    if (divider && box) {
        const OverlayItem item = dividerItem(*divider, range, box->widthPct);
        changed.overlays.push_back(item);
        changed.findSegment(insertID)->splitPrior->dividerID = item.id;
    }
    changed.pruneGroups();
    changed.relayout();
    *this = std::move(changed);
    return "แบ่งจอ " + std::string(SplitLayouts::label(layout));
}

TimelineDocument::UndoName TimelineDocument::clearSplitLayout(const UUID& insertID) {
    const auto found = insertOf(*this, insertID);
    if (!found)
        return std::nullopt;
    const Range range = found->second;
    if (!findSegment(insertID)->splitPrior && !hasLegacyLayout(*this, range))
        return std::nullopt;
    removeDivider(*this, insertID, range.start);
    restoreLayout(*this, insertID, {});

    const std::size_t main = *primaryIndex();
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        TimelineTrack& track = tracks[t];
        if (track.kind != TrackKind::primaryVideo && track.kind != TrackKind::overlayVideo)
            continue;
        for (TimelineSegment& segment : track.segments) {
            if (!isLegacy(segment))
                continue;
            const bool belongs = t == main ? withinLegacyReach(segment, range)
                                           : segment.id == insertID || range.overlap(segment) >= range.length() / 2;
            if (!belongs)
                continue;
            segment.splitPrior->restore(segment);
            segment.splitPrior.reset();
        }
    }
    pruneGroups();
    relayout();
    return "เลิกแบ่งจอ";
}

bool TimelineDocument::hasSplitLayout(const UUID& insertID) const {
    const std::optional<SegmentLocation> at = segment(insertID);
    if (!at)
        return false;
    if (tracks[at->trackIndex].segments[at->segmentIndex].splitPrior)
        return true;
    const auto found = insertOf(*this, insertID);
    return found && hasLegacyLayout(*this, found->second);
}

} // namespace rediv
