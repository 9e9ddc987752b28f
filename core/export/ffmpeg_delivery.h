#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "export/export_records.h"

namespace rediv {
struct TimelineDocument;
}

namespace rediv::FFmpegExport {

// The fixed output shapes, in the order that also breaks ties of `nearest`.
enum class CropAspect { r9x16, r3x4, r4x5, r1x1, r4x3, r16x9, r21x9 };

namespace CropAspects {
const std::array<CropAspect, 7>& allCases();
std::string_view rawValue(CropAspect aspect);
std::optional<CropAspect> fromRawValue(std::string_view raw);
double ratio(CropAspect aspect);
// The shape nearest in logarithmic distance; a canvas without a finite ratio gives 9:16.
CropAspect nearest(double width, double height);
} // namespace CropAspects

struct PixelDimensions {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelDimensions&, const PixelDimensions&) = default;
};

// What the exported file looks like, independent of the project.
struct Delivery {
    std::optional<CropAspect> aspect;
    int resolution = 1080; // the short side, before the H.264 limit
    std::optional<double> frameRate;
    ExportContainer container = ExportContainer::mp4H264;

    static constexpr std::array<int, 4> resolutions{720, 1080, 1440, 2160};
    static constexpr std::array<double, 8> frameRates{23.976, 24, 25, 29.97, 30, 50, 59.94, 60};
    static constexpr int h264MaxLongSide = 3840;

    bool isH264() const;
    PixelDimensions fullSize(CropAspect aspect) const;
    PixelDimensions size(CropAspect aspect) const;
    PixelDimensions size(double canvasWidth, double canvasHeight) const;
    // Infinity when there is no limit.
    double maxFrameRate(int width, int height) const;
    TimelineDocument apply(const TimelineDocument& document) const;
    Options options(Options base = Options()) const;
    // The delivery an export preset stands for (resolution: the nearest of
    // `resolutions` to the preset's short side, the smaller on a tie).
    static Delivery from(const RedivExportPreset& preset);

    // The four delivery flags of an argument list; no flag gives no delivery.
    // Failures carry the Thai message and are never cancelled.
    static std::variant<std::optional<Delivery>, Failure> parse(const std::vector<std::string>& arguments);

    friend bool operator==(const Delivery&, const Delivery&) = default;
};

} // namespace rediv::FFmpegExport
