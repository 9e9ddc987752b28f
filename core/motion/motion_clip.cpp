#include "motion/motion_clip.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/url.h"
#include "design/motion_sticker.h"
#include "timeline/timeline_document.h"

namespace rediv {

std::optional<UUID> placeMotionClip(TimelineDocument& doc, const std::string& url, double at, double seconds,
                                    MotionScenePlacement placement, const std::string& label) {
    if (!std::isfinite(seconds) || seconds <= 0.05)
        return std::nullopt;
    std::set<UUID> known;
    for (const TimelineTrack& track : doc.tracks) {
        for (const TimelineSegment& s : track.segments)
            known.insert(s.id);
    }
    if (!doc.addOverlayVideo(url, std::max(0.0, at), seconds, label))
        return std::nullopt;
    const MotionScenePlacements::Pose pose = MotionScenePlacements::pose(placement);
    for (TimelineTrack& track : doc.tracks) {
        for (TimelineSegment& s : track.segments) {
            if (known.count(s.id))
                continue;
            s.scale = pose.scale;
            s.offsetX = pose.x;
            s.offsetY = pose.y;
            return s.id;
        }
    }
    return std::nullopt;
}

std::optional<UUID> addMotionSticker(TimelineDocument& doc, const MotionSticker& sticker, double at, double duration,
                                     const std::filesystem::path& framesFolder) {
    const std::string frameZero = URL::fileURL((framesFolder / "000.png").string()).absoluteString;
    const double length = std::min(std::max(duration, 0.3), 10.0);
    if (!doc.addOverlay(frameZero, at, length) || doc.overlays.empty())
        return std::nullopt;
    OverlayItem& item = doc.overlays.back();
    item.label = sticker.name;
    item.motionSticker = sticker.id();
    const double width = sticker.defaultWidthPct(doc.renderSize.width, doc.renderSize.height);
    item.widthPct = std::isfinite(width) ? std::min(std::max(width, 0.03), 4.0) : 0.03;
    const MotionSticker::Point centre = MotionSticker::centerFromBottom(sticker.spot);
    item.centerX = centre.x;
    item.centerY = centre.y;
    item.inMotion = OverlayMotion::none;
    item.outMotion = OverlayMotion::none;
    item.fadeSeconds = 0.12;
    return item.id;
}

} // namespace rediv
