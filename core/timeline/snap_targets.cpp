#include "timeline/snap_targets.h"

#include "timeline/item_views.h"
#include "timeline/timeline_document.h"

namespace rediv {

std::vector<SnapTarget> snapPoints(const TimelineDocument& document, const std::set<UUID>& excluding) {
    using Kind = SnapTarget::Kind;
    std::vector<SnapTarget> points{{0, Kind::origin, std::nullopt}};
    std::set<UUID> hidden;
    for (const TimelineTrack& t : document.tracks) {
        if (t.isHidden) {
            hidden.insert(t.id);
            continue;
        }
        for (const TimelineSegment& s : t.segments) {
            if (!s.isActive() || excluding.count(s.id))
                continue;
            points.push_back({s.timelineStart, Kind::segmentStart, t.id});
            points.push_back({s.timelineStart + s.duration, Kind::segmentEnd, t.id});
        }
    }
    auto addItems = [&](const std::vector<ItemView>& items, Kind start, Kind end) {
        for (const ItemView& v : items) {
            if (v.cutAway || excluding.count(v.id) || (v.trackID && hidden.count(*v.trackID)))
                continue;
            points.push_back({v.start, start, v.trackID});
            points.push_back({v.start + v.duration, end, v.trackID});
        }
    };
    addItems(overlayViews(document), Kind::overlayStart, Kind::overlayEnd);
    addItems(effectViews(document), Kind::effectStart, Kind::effectEnd);
    for (const MarkerView& m : markerViews(document)) {
        if (excluding.count(m.id))
            continue;
        points.push_back({m.start, Kind::marker, std::nullopt});
        if (!(m.end - m.start < 0.05))
            points.push_back({m.end, Kind::marker, std::nullopt});
    }
    return points;
}

std::vector<double> snapTargets(const TimelineDocument& document, const std::set<UUID>& excluding) {
    std::vector<double> times;
    for (const SnapTarget& p : snapPoints(document, excluding))
        times.push_back(p.time);
    return times;
}

} // namespace rediv
