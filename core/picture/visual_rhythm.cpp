#include "picture/visual_rhythm.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/saturating.h"
#include "timeline/timeline_document.h"

namespace rediv::VisualRhythm {

std::vector<double> changes(const TimelineDocument& document) {
    std::vector<double> times;
    if (const std::optional<std::size_t> main = document.primaryIndex()) {
        for (const TimelineSegment& shot : document.tracks[*main].segments) {
            if (!shot.isActive())
                continue;
            times.push_back(shot.timelineStart);
            for (const Keyframe& keyframe : shot.keyframes)
                times.push_back(shot.timelineStart + keyframe.time);
        }
    }
    for (const TimelineTrack& track : document.tracks) {
        if (track.kind != TrackKind::overlayVideo || track.isHidden)
            continue;
        for (const TimelineSegment& clip : track.segments) {
            if (!clip.isActive())
                continue;
            times.push_back(clip.timelineStart);
            times.push_back(clip.timelineEnd());
        }
    }
    for (const OverlayItem& item : document.placedOverlays()) {
        if (item.kind != OverlayKind::caption)
            times.push_back(item.start);
    }
    for (const VideoEffect& effect : document.placedEffects())
        times.push_back(effect.start);

    const double length = document.duration();
    std::erase_if(times, [&](double t) { return !(t >= 0 && t <= length); });
    std::sort(times.begin(), times.end());
    return times;
}

std::vector<TimeRange> stills(const TimelineDocument& document, double limit) {
    const double length = document.duration();
    if (!(length > limit))
        return {};
    std::vector<double> points{0};
    const std::vector<double> found = changes(document);
    points.insert(points.end(), found.begin(), found.end());
    points.push_back(length);
    std::vector<TimeRange> held;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double a = points[i];
        const double b = points[i + 1];
        if (a < length - 1 && b - a > limit)
            held.push_back({a, b});
    }
    return held;
}

double perTenSeconds(const TimelineDocument& document) {
    const double length = document.duration();
    if (!(length > 0))
        return 0;
    std::set<long long> tenths;
    for (double t : changes(document))
        tenths.insert(saturatingRound<long long>(t * 10));
    return static_cast<double>(tenths.size()) / length * 10;
}

} // namespace rediv::VisualRhythm
