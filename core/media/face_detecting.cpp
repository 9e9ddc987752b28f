#include "media/face_detecting.h"

#include "media/timeline_frames.h"
#include "timeline/timeline_document.h"

namespace rediv {

ZoneProbe emptyZoneProbe() {
    return [](const std::vector<double>&, std::stop_token) { return TimedZones{}; };
}

ZoneProbe FaceDetecting::probe(const TimelineDocument& document, const SourceProxies& proxies) const {
    if (!isAvailable())
        return emptyZoneProbe();
    auto detector = copy();
    auto held = std::make_shared<const TimelineDocument>(document);
    return [detector, held, proxies](const std::vector<double>& times, std::stop_token stop) {
        return TimelineFrames::zones(
            *held, times, proxies,
            [detector](const std::filesystem::path& picture, std::stop_token detectStop) {
                return detector->zonesInImage(picture, detectStop);
            },
            stop);
    };
}

FaceCheck FaceDetecting::facesOnStills(const std::vector<std::filesystem::path>& stills, std::stop_token stop) const {
    if (stills.empty() || !isAvailable())
        return {};
    bool answered = false, face = false, bigFace = false;
    for (const std::filesystem::path& still : stills) {
        std::optional<Zones> zones = zonesInImage(still, stop);
        if (!zones)
            continue;
        answered = true;
        for (const OverlayPlacement::Zone& zone : *zones) {
            if (zone.kind != OverlayPlacement::ZoneKind::face)
                continue;
            face = true;
            if (zone.rect.width * zone.rect.height >= 0.02)
                bigFace = true;
        }
    }
    if (!answered)
        return {};
    return {face, bigFace};
}

} // namespace rediv
