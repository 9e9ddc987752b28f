#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <vector>

#include "media/face_detecting.h"
#include "timeline/color_frame.h"

namespace rediv {

// The zones of the system's face analysis (media/winrt_faces.h): its face
// boxes through FaceZones, without a subject.
namespace WinRTFaces {

// One entry per picture; an absent entry was not analysed.
std::optional<std::vector<std::optional<Zones>>> zonesInFiles(const std::vector<std::filesystem::path>& files,
                                                              std::stop_token stop = {});
// One zone list per frame (empty where a frame was not analysed), or nothing.
std::optional<std::vector<Zones>> zonesInFrames(const std::vector<ColorFrame>& frames, std::stop_token stop = {});

} // namespace WinRTFaces

// The detector of the system's face analysis.
class WinRTFaceDetector final : public FaceDetecting {
public:
    bool isAvailable() const override;
    std::optional<Zones> zonesInImage(const std::filesystem::path& picture, std::stop_token stop = {}) const override;
    // Samples raw frames with FrameSampler and looks at them in one batch.
    ZoneProbe probe(const TimelineDocument& document, const SourceProxies& proxies = {}) const override;
    std::shared_ptr<const FaceDetecting> copy() const override { return std::make_shared<WinRTFaceDetector>(*this); }
};

} // namespace rediv
