#include <algorithm>
#include <cmath>

#include "timeline/timeline_document.h"

namespace rediv {
namespace {

constexpr double kEdgeOverlap = 0.05;

bool overlapsCaption(const OverlayItem& existing, const OverlayItem& candidate) {
    return existing.end() - kEdgeOverlap > candidate.start && candidate.end() > existing.start + kEdgeOverlap;
}

} // namespace

std::size_t TimelineDocument::fillCaptions(const std::vector<TimeRange>& spans,
                                           const std::vector<OverlayItem>& candidates) {
    if (spans.empty())
        return 0;
    std::vector<OverlayItem> existing;
    for (const OverlayItem& item : placedOverlays()) {
        if (item.kind == OverlayKind::caption)
            existing.push_back(item);
    }
    const OverlayItem* look = nullptr;
    for (const OverlayItem& item : existing) {
        if (look == nullptr || item.start < look->start)
            look = &item;
    }
    std::size_t added = 0;
    for (const OverlayItem& candidate : candidates) {
        if (candidate.kind != OverlayKind::caption || !std::isfinite(candidate.start) ||
            !std::isfinite(candidate.duration))
            continue;
        const double middle = candidate.start + candidate.duration / 2;
        const bool inside = std::any_of(spans.begin(), spans.end(),
                                        [&](const TimeRange& span) { return span.lower <= middle && middle <= span.upper; });
        if (!inside || std::any_of(existing.begin(), existing.end(),
                                   [&](const OverlayItem& e) { return overlapsCaption(e, candidate); }))
            continue;
        const double start = std::max(0.0, captionShift + candidate.start);
        if (!std::isfinite(start))
            continue;
        OverlayItem item = candidate;
        if (look != nullptr) {
            item = *look;
            item.id = UUID::random();
            item.text = candidate.text;
            item.duration = candidate.duration;
            item.wordTimes = candidate.wordTimes;
            item.cutAway.reset();
        }
        item.start = start;
        overlays.push_back(std::move(item));
        ++added;
    }
    return added;
}

std::size_t TimelineDocument::fillCaptionsForRestoredFootage(const TimelineDocument& older,
                                                             const std::vector<OverlayItem>& candidates) {
    if (!captionsFollowSpeech)
        return 0;
    return fillCaptions(newlyPlayedSpans(older), candidates);
}

} // namespace rediv
