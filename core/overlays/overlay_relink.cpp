#include "overlays/overlay_relink.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "overlays/main_followers.h"
#include "overlays/picture_keeping.h"
#include "overlays/source_spans.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

constexpr double kSameTime = 0.000001;
// The shortest span of footage an item or effect relinks to; shorter, it parks.
constexpr double kShortestItem = 0.08;
constexpr double kShortestEffect = 0.05;

// What one run reads: the playing main-track segments before and after.
struct Relink {
    std::vector<TimelineSegment> old;
    std::vector<TimelineSegment> now;
    double join = 0;
    double frame = 0;
    SegmentsByID previously;
    SegmentsByURL nowByURL;

    // Something that started inside a gap clip moves by the shift of the first
    // real shot after that gap.
    std::optional<double> afterGap(double start) const {
        const auto gap = std::find_if(old.begin(), old.end(), [&](const TimelineSegment& s) {
            return s.isActive() && s.timelineStart - kSameTime <= start && start < s.timelineEnd() + kSameTime &&
                   s.isGapClip();
        });
        if (gap == old.end())
            return std::nullopt;
        const auto nextOld = std::find_if(old.begin(), old.end(), [&](const TimelineSegment& s) {
            return s.timelineStart >= gap->timelineEnd() - kSameTime && !s.isGapClip();
        });
        if (nextOld == old.end())
            return std::nullopt;
        const auto nextNew =
            std::find_if(now.begin(), now.end(), [&](const TimelineSegment& s) { return s.id == nextOld->id; });
        if (nextNew == now.end())
            return std::nullopt;
        return std::max(0.0, start + nextNew->timelineStart - nextOld->timelineStart);
    }

    std::optional<TimeRange> span(const std::vector<SourcePiece>& pieces, double near) const {
        return bestSpanByURL(pieces, nowByURL, near, join, previously);
    }
};

using WordTimes = std::optional<std::vector<OverlayWordTime>>;

// One overlay item or video effect; `words` are the item's word times, if any.
template <typename Item> void relinkItem(Item& item, const Relink& run, double shortest, WordTimes* words) {
    if (item.cutAway) {
        const std::optional<TimeRange> span = run.span(item.cutAway->pieces, item.cutAway->lastStart);
        if (!span)
            return;
        item.start = span->lower;
        item.duration = span->upper - span->lower;
        item.cutAway.reset();
        return;
    }
    std::vector<SourcePiece> pieces = sourcePieces(item.start, item.end(), run.old);
    if (pieces.empty()) {
        if (std::optional<double> moved = run.afterGap(item.start))
            item.start = *moved;
        return;
    }
    const std::optional<TimeRange> span = run.span(pieces, item.start);
    if (span && span->upper - span->lower >= shortest) {
        if (words && *words)
            **words = retimed(**words, item.start, run.old, run.now, *span);
        item.start = span->lower;
        item.duration = span->upper - span->lower;
        return;
    }
    item.cutAway = OverlayCutAway{std::move(pieces), item.start};
}

bool followsPicture(TrackKind kind) {
    return kind == TrackKind::overlayVideo || kind == TrackKind::audio || kind == TrackKind::backgroundVideo;
}

void relinkClips(TimelineDocument& doc, const TimelineDocument& before, const Relink& run) {
    std::unordered_map<UUID, double> wasStart;
    for (const TimelineTrack& track : before.tracks) {
        if (!followsPicture(track.kind))
            continue;
        for (const TimelineSegment& s : track.segments)
            wasStart.emplace(s.id, s.timelineStart);
    }
    const MainFollowers followers(before);
    for (TimelineTrack& track : doc.tracks) {
        if (!followsPicture(track.kind))
            continue;
        for (TimelineSegment& s : track.segments) {
            const auto found = wasStart.find(s.id);
            if (found == wasStart.end() || !(std::abs(found->second - s.timelineStart) < kSameTime))
                continue;
            const double was = found->second;
            if (!followers.follows(s.id)) {
                if (!s.linkedToMain)
                    s.linkedToMain = false;
                continue;
            }
            const std::vector<SourcePiece> pieces = sourcePieces(was, was + run.frame, run.old);
            if (pieces.empty()) {
                if (std::optional<double> moved = run.afterGap(was))
                    s.timelineStart = *moved;
                continue;
            }
            if (std::optional<TimeRange> span = run.span(pieces, was))
                s.timelineStart = std::max(0.0, span->lower);
        }
    }
}

} // namespace

void relinkLinkedItems(TimelineDocument& doc, const TimelineDocument& before) {
    const std::optional<std::size_t> mainBefore = before.primaryIndex();
    const std::optional<std::size_t> mainNow = doc.primaryIndex();
    if (!doc.linkOverlaysToMain || !mainBefore || !mainNow)
        return;
    if (before.tracks[*mainBefore].segments == doc.tracks[*mainNow].segments)
        return;
    Relink run;
    run.old = before.tracks[*mainBefore].activeSegments();
    run.now = doc.tracks[*mainNow].activeSegments();
    run.frame = doc.oneFrame();
    run.join = 1.5 * run.frame;
    run.previously = segmentsByID(run.old);
    run.nowByURL = segmentsByURL(run.now);

    for (OverlayItem& item : doc.overlays) {
        if (item.linkedToMain && (doc.captionsFollowSpeech || item.kind != OverlayKind::caption))
            relinkItem(item, run, kShortestItem, &item.wordTimes);
    }
    for (VideoEffect& effect : doc.effects) {
        if (effect.linkedToMain)
            relinkItem(effect, run, kShortestEffect, nullptr);
    }
    relinkClips(doc, before, run);
}

void relinkOverlays(TimelineDocument& doc, const TimelineDocument& before) {
    relinkLinkedItems(doc, before);
    keepClipsInsidePicture(doc, before);
}

} // namespace rediv
