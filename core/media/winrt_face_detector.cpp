#include "media/winrt_face_detector.h"

#include "media/face_zones.h"
#include "media/frame_sampler.h"
#include "media/winrt_faces.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

Zones zonesOf(const std::vector<FaceBox>& boxes) {
    std::vector<OverlayPlacement::Rect> faces;
    faces.reserve(boxes.size());
    for (const FaceBox& box : boxes)
        faces.push_back({box.x, box.y, box.width, box.height});
    return FaceZones::zones(faces);
}

} // namespace

namespace WinRTFaces {

std::optional<std::vector<std::optional<Zones>>> zonesInFiles(const std::vector<std::filesystem::path>& files,
                                                              std::stop_token stop) {
    std::optional<Boxes> boxes = faces(files, std::move(stop));
    if (!boxes)
        return std::nullopt;
    std::vector<std::optional<Zones>> out;
    out.reserve(boxes->size());
    for (const auto& entry : *boxes)
        out.push_back(entry ? std::optional<Zones>(zonesOf(*entry)) : std::nullopt);
    return out;
}

std::optional<std::vector<Zones>> zonesInFrames(const std::vector<ColorFrame>& frames, std::stop_token stop) {
    std::vector<RawFrame> raw;
    raw.reserve(frames.size());
    for (const ColorFrame& frame : frames)
        raw.push_back({frame.width, frame.height, frame.rgba});
    std::optional<std::vector<std::vector<FaceBox>>> boxes = facesInFrames(raw, std::move(stop));
    if (!boxes)
        return std::nullopt;
    std::vector<Zones> out;
    out.reserve(boxes->size());
    for (const std::vector<FaceBox>& entry : *boxes)
        out.push_back(zonesOf(entry));
    return out;
}

} // namespace WinRTFaces

bool WinRTFaceDetector::isAvailable() const { return WinRTFaces::isAvailable(); }

std::optional<Zones> WinRTFaceDetector::zonesInImage(const std::filesystem::path& picture, std::stop_token stop) const {
    auto answer = WinRTFaces::zonesInFiles({picture}, std::move(stop));
    if (!answer || answer->empty())
        return std::nullopt;
    return answer->front();
}

ZoneProbe WinRTFaceDetector::probe(const TimelineDocument& document, const SourceProxies& proxies) const {
    if (!WinRTFaces::isAvailable())
        return emptyZoneProbe();
    auto held = std::make_shared<const TimelineDocument>(document);
    return [held, proxies](const std::vector<double>& times, std::stop_token stop) {
        return FrameSampler::zones(*held, times, proxies, WinRTFaces::zonesInFrames, stop);
    };
}

} // namespace rediv
