#pragma once

#include <memory>

#include "media/face_detecting.h"

namespace rediv {

// The platform's default detector: the vision engine, and the system's face
// analysis whenever the engine reports itself unavailable. The engine is
// looked up anew on every call.
class EngineFaceDetector final : public FaceDetecting {
public:
    // Pictures whose size cannot be read are taken as 1080 × 1920.
    static constexpr double defaultWidth = 1080;
    static constexpr double defaultHeight = 1920;

    bool isAvailable() const override;
    std::optional<Zones> zonesInImage(const std::filesystem::path& picture, std::stop_token stop = {}) const override;
    // The frame sampler's probe; the empty map when unavailable at the call.
    ZoneProbe probe(const TimelineDocument& document, const SourceProxies& proxies = {}) const override;
    std::shared_ptr<const FaceDetecting> copy() const override { return std::make_shared<EngineFaceDetector>(*this); }

    // The height a picture of that size is sampled at, 360 wide: even, at least 2.
    static std::int64_t sampleHeight(double width, double height);
};

namespace FaceDetectors {

// A new EngineFaceDetector.
std::shared_ptr<const FaceDetecting> platformDefault();

} // namespace FaceDetectors

} // namespace rediv
