#include "export/split_divider.h"

#include <cmath>
#include <set>

#include "base/saturating.h"
#include "export/export_text.h"
#include "timeline/timeline_document.h"

namespace rediv::FFmpegSplitDivider {

namespace {

bool fits(const TimelineSegment& s, const SplitLayouts::Cell& cell) {
    return std::fabs(s.scale - cell.scale) < 0.0001 && std::fabs(s.offsetX - cell.x) < 0.0001 &&
           std::fabs(s.offsetY - cell.y) < 0.0001;
}

// A box of bw × bh with thickness t (render units) in output pixels.
std::pair<int, int> sized(const SplitLayouts::Divider& box, double sx, double sy) {
    auto r = [](double v) { return std::max(1, saturatingRound<int>(v)); };
    if (box.height >= box.width)
        return {r(box.line * sx), r(box.height * sy)};
    return {r(box.width * sx), r(box.line * sy)};
}

bool finite(double v) { return std::isfinite(v) && std::fabs(v) < 1e9; }

} // namespace

std::vector<OverlayItem> dividerOverlays(const TimelineDocument& document) {
    std::set<UUID> ids;
    for (const TimelineTrack& track : document.tracks)
        for (const TimelineSegment& s : track.segments)
            if (s.splitPrior && s.splitPrior->dividerID)
                ids.insert(*s.splitPrior->dividerID);
    std::vector<OverlayItem> out;
    for (const OverlayItem& item : document.visibleOverlays())
        if (item.kind == OverlayKind::image && (ids.contains(item.id) || item.label == TimelineDocument::splitDividerLabel) &&
            item.duration > 0)
            out.push_back(item);
    return out;
}

std::optional<SplitLayout> layoutOf(const TimelineSegment& segment) {
    if (!segment.splitPrior)
        return std::nullopt;
    for (SplitLayout layout : SplitLayouts::allCases())
        if (fits(segment, SplitLayouts::cells(layout)[1]))
            return layout;
    return std::nullopt;
}

std::optional<SplitLayout> layoutIn(const TimelineSegment& segment, const TimelineDocument& document) {
    if (!segment.splitPrior)
        return std::nullopt;
    if (const auto own = layoutOf(segment))
        return own;
    std::vector<const TimelineSegment*> partners;
    for (const TimelineTrack& track : document.tracks)
        for (const TimelineSegment& p : track.segments)
            if (p.id != segment.id && p.state != SegmentState::ignored && p.splitPrior &&
                p.splitPrior->insertID == segment.id)
                partners.push_back(&p);
    for (SplitLayout layout : SplitLayouts::allCases())
        for (const TimelineSegment* p : partners)
            if (fits(*p, SplitLayouts::cells(layout)[0]))
                return layout;
    return std::nullopt;
}

bool hasDivider(const TimelineSegment& segment, const TimelineDocument& document) {
    if (segment.splitPrior && segment.splitPrior->dividerID)
        for (const OverlayItem& item : document.overlays)
            if (item.id == *segment.splitPrior->dividerID)
                return true;
    for (const OverlayItem& item : document.overlays)
        if (item.label == TimelineDocument::splitDividerLabel && std::fabs(item.start - segment.timelineStart) < 0.02)
            return true;
    return false;
}

std::vector<Line> lines(const TimelineDocument& document, int width, int height) {
    const double Rw = std::max(1.0, document.renderSize.width);
    const double Rh = std::max(1.0, document.renderSize.height);
    const double sx = width / Rw;
    const double sy = height / Rh;
    std::vector<Line> out;
    for (const OverlayItem& item : dividerOverlays(document)) {
        const SplitLayout layout = item.widthPct >= 0.25 ? SplitLayout::topBottom : SplitLayout::sideBySide;
        const auto [w, h] = sized(*SplitLayouts::divider(layout, Rw, Rh), sx, sy);
        const double x = std::round(item.centerX * width - w / 2.0);
        const double y = std::round(item.centerY * height - h / 2.0);
        // A damaged position or time has no place on the frame: the line is left out.
        if (!finite(x) || !finite(y) || !finite(item.start) || !finite(item.duration))
            continue;
        out.push_back({item.start, item.start + item.duration, static_cast<int>(x), static_cast<int>(y), w, h});
    }
    for (const TimelineTrack& track : document.tracks) {
        if (track.kind != TrackKind::overlayVideo || track.isHidden)
            continue;
        for (const TimelineSegment& s : track.segments) {
            if (s.state == SegmentState::ignored)
                continue;
            const auto layout = layoutIn(s, document);
            if (!layout || *layout == SplitLayout::threeUp || hasDivider(s, document))
                continue;
            if (!finite(s.timelineStart) || !finite(s.duration))
                continue;
            const auto [w, h] = sized(*SplitLayouts::divider(*layout, Rw, Rh), sx, sy);
            out.push_back({s.timelineStart, s.timelineStart + s.duration,
                           static_cast<int>(std::round(width / 2.0 - w / 2.0)),
                           static_cast<int>(std::round(height / 2.0 - h / 2.0)), w, h});
        }
    }
    return out;
}

std::pair<std::vector<std::string>, std::string> chains(const TimelineDocument& document, int width, int height,
                                                        const std::string& input, const std::string& output) {
    const std::vector<Line> boxes = lines(document, width, height);
    if (boxes.empty())
        return {{}, input};
    std::string chain = "[" + input + "]";
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Line& l = boxes[i];
        chain += (i ? "," : "") + std::string("drawbox=x=") + ExportText::integer(l.x) + ":y=" +
                 ExportText::integer(l.y) + ":w=" + ExportText::integer(l.w) + ":h=" + ExportText::integer(l.h) +
                 ":color=white@1:t=fill:enable='between(t," + ExportText::f6(l.start) + "," + ExportText::f6(l.end) +
                 ")'";
    }
    return {{chain + "[" + output + "]"}, output};
}

} // namespace rediv::FFmpegSplitDivider
