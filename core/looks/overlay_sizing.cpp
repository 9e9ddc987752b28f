#include "looks/overlay_sizing.h"

#include <algorithm>
#include <cmath>

#include "media/media_source.h"
#include "timeline/overlay_item.h"

namespace rediv::OverlaySizing {
namespace {

constexpr double lnRange = 4.892852258439873; // ln(4 / 0.03)

double limited(double value, ClosedRange range) {
    if (value < range.low)
        value = range.low;
    if (value > range.high)
        value = range.high;
    return value;
}

} // namespace

double clampedPictureWidth(double width) {
    if (!std::isfinite(width))
        return pictureWidthRange.low;
    return limited(width, pictureWidthRange);
}

std::optional<PixelSize> pictureBoxFraction(const OverlayItem& item, PixelSize canvas) {
    if (item.kind != OverlayKind::image || !(canvas.width > 0) || !(canvas.height > 0) || !item.imageURL)
        return std::nullopt;
    const std::optional<std::filesystem::path> file = MediaSource::filePath(*item.imageURL);
    if (!file)
        return std::nullopt;
    const std::optional<PixelSize> picture = ImageHeader::uprightSize(*file);
    if (!picture || !(picture->width > 0) || !(picture->height > 0))
        return std::nullopt;
    const double pixelWidth = std::max(item.widthPct * canvas.width, 8.0);
    return PixelSize{pixelWidth / canvas.width, pixelWidth * picture->height / picture->width / canvas.height};
}

ClosedRange centreRange(double box) {
    const double b = std::isfinite(box) && box >= 0 ? box : 0;
    return {std::min(1 - b / 2, b / 4), std::max(b / 2, 1 - b / 4)};
}

ClosedRange sliderCentreRange(double box) {
    const ClosedRange range = centreRange(box);
    return {std::min(range.low, 0.0), std::max(range.high, 1.0)};
}

ClosedRange groupMoveRange(std::optional<double> box) {
    if (!box || !(*box > 1))
        return {0.02, 0.98};
    const ClosedRange range = centreRange(std::isfinite(*box) ? *box : 0);
    return {std::min(range.low, 0.02), std::max(range.high, 0.98)};
}

double coverWidthPct(PixelSize imageSize, PixelSize canvas) {
    if (!(imageSize.width > 0) || !(imageSize.height > 0) || !(canvas.width > 0) || !(canvas.height > 0))
        return 1;
    double v = (imageSize.width / imageSize.height) * (canvas.height / canvas.width);
    if (v < 1)
        v = 1;
    if (v == INFINITY)
        return pictureWidthRange.low;
    return limited(v, pictureWidthRange);
}

double pictureWidth(double atSlider) {
    const double s = limited(std::isfinite(atSlider) ? atSlider : 0, {0, 1});
    return clampedPictureWidth(0.03 * std::pow(4 / 0.03, s));
}

double sliderPosition(double forPictureWidth) {
    const double w = forPictureWidth;
    const double r = !std::isfinite(w) || w <= 0.03 ? 1 : std::min(w, 4.0) / 0.03;
    const double position = std::log(r) / lnRange;
    if (!(position > 0))
        return 0;
    return std::min(position, 1.0);
}

void setPictureWidth(OverlayItem& item, double width, PixelSize canvas) {
    item.widthPct = clampedPictureWidth(width);
    const std::optional<PixelSize> box = pictureBoxFraction(item, canvas);
    if (!box)
        return;
    item.centerX = limited(item.centerX, sliderCentreRange(box->width));
    item.centerY = limited(item.centerY, sliderCentreRange(box->height));
}

} // namespace rediv::OverlaySizing
