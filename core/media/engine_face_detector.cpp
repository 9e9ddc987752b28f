#include "media/engine_face_detector.h"

#include <algorithm>
#include <cmath>

#include "runtime/runtime_path.h"
#include "media/frame_sampler.h"
#include "media/vision_engine.h"
#include "media/winrt_face_detector.h"
#include "media/image_header.h"
#include "media/winrt_faces.h"

namespace rediv {

bool EngineFaceDetector::isAvailable() const {
    if (!RuntimePath::which("ffmpeg"))
        return false;
    if (!VisionEngines::current()->unavailable())
        return true;
    return WinRTFaces::isAvailable();
}

std::int64_t EngineFaceDetector::sampleHeight(double width, double height) {
    const double half = std::round(180 * height / std::max(width, 1.0));
    const double even = std::clamp(2 * half, 2.0, 65536.0);
    return std::isnan(even) ? 2 : static_cast<std::int64_t>(even);
}

std::optional<Zones> EngineFaceDetector::zonesInImage(const std::filesystem::path& picture,
                                                      std::stop_token stop) const {
    std::shared_ptr<const VisionEngine> engine = VisionEngines::current();
    if (engine->unavailable()) {
        auto answer = WinRTFaces::zonesInFiles({picture}, std::move(stop));
        if (!answer || answer->empty())
            return std::nullopt;
        return answer->front();
    }
    std::optional<std::string> ffmpeg = RuntimePath::which("ffmpeg");
    if (!ffmpeg)
        return std::nullopt;
    PixelSize size = JPEGSize::read(picture).value_or(PixelSize{defaultWidth, defaultHeight});
    std::optional<ColorFrame> frame =
        FrameSampler::grab(*ffmpeg, picture, 0, FrameSampler::sampleWidth, sampleHeight(size.width, size.height), stop);
    if (!frame)
        return std::nullopt;
    std::optional<std::vector<Zones>> zones = engine->zones({std::move(*frame)}, stop);
    if (!zones)
        return std::nullopt;
    if (zones->empty())
        return Zones{};
    return zones->front();
}

ZoneProbe EngineFaceDetector::probe(const TimelineDocument& document, const SourceProxies& proxies) const {
    if (!isAvailable())
        return emptyZoneProbe();
    return FrameSampler::probe(document, proxies);
}

namespace FaceDetectors {

std::shared_ptr<const FaceDetecting> platformDefault() { return std::make_shared<EngineFaceDetector>(); }

} // namespace FaceDetectors

} // namespace rediv
