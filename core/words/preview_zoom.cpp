#include "words/preview_zoom.h"

#include <algorithm>
#include <cmath>

#include <unicode/uchar.h>

#include "base/saturating.h"
#include "base/text_case.h"
#include "retakes/retake_unicode.h"

namespace rediv {

double PreviewZoom::clamped(double zoom) {
    if (std::isnan(zoom))
        return minimum;
    return std::min(std::max(zoom, minimum), maximum);
}

PreviewZoom::Size PreviewZoom::pictureSize(Size in, Size canvas, double zoom) {
    if (!(canvas.width > 0) || !(canvas.height > 0) || !(in.width > 0) || !(in.height > 0))
        return {};
    const double fit = std::min(in.width / canvas.width, in.height / canvas.height);
    const double z = clamped(zoom);
    return {canvas.width * fit * z, canvas.height * fit * z};
}

PreviewZoom::Point PreviewZoom::clampedPan(Point pan, Size in, Size canvas, double zoom) {
    const Size picture = pictureSize(in, canvas, zoom);
    const double limitX = std::max((picture.width - in.width) / 2, 0.0);
    const double limitY = std::max((picture.height - in.height) / 2, 0.0);
    return {std::clamp(pan.x, -limitX, limitX), std::clamp(pan.y, -limitY, limitY)};
}

PreviewZoom::Rect PreviewZoom::pictureFrame(Rect in, double zoom, Point pan, Size canvas) {
    const double z = clamped(zoom);
    const bool noCanvas = canvas.width == 0 && canvas.height == 0;
    const Point offset = noCanvas ? Point{} : clampedPan(pan, in.size, canvas, z);
    const double width = in.size.width * z;
    const double height = in.size.height * z;
    const double x = in.origin.x + in.size.width / 2 - width / 2 + offset.x;
    const double y = in.origin.y + in.size.height / 2 - height / 2 + offset.y;
    const double left = std::floor(x);
    const double top = std::floor(y);
    return {{left, top}, {std::ceil(x + width) - left, std::ceil(y + height) - top}};
}

std::string PreviewZoom::label(double zoom) {
    if (!std::isfinite(zoom))
        return "—";
    if (std::fabs(zoom - 1) < 0.001)
        return "พอดีจอ";
    return std::to_string(saturatingRound<long long>(zoom * 100)) + "%";
}

bool ThaiSearchText::containsThai(std::string_view text) {
    const RetakeUnicode::Scalars scalars = RetakeUnicode::scalars(text);
    return std::any_of(scalars.begin(), scalars.end(), [](char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; });
}

std::string ThaiSearchText::query(std::string_view text) {
    std::u32string out;
    bool gap = false;
    for (char32_t c : RetakeUnicode::scalars(lowercased(text))) {
        if (!(U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK))) {
            gap = true;
            continue;
        }
        if (gap && !out.empty())
            out += U' ';
        gap = false;
        out += c;
    }
    return RetakeUnicode::utf8(out);
}

} // namespace rediv
