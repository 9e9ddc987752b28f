#include "export/ffmpeg_delivery.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "export/export_text.h"
#include "timeline/timeline_document.h"

namespace rediv::FFmpegExport {

namespace {

// Even and at least 2: 2 × round(x / 2), halves away from zero.
int even(double x) {
    const double r = 2 * std::round(x * 0.5);
    if (!(r >= 3))
        return 2;
    return r > 1e9 ? 1000000000 : static_cast<int>(r);
}

std::optional<std::string> valueAfter(const std::vector<std::string>& arguments, std::string_view flag) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != flag)
            continue;
        if (i + 1 < arguments.size())
            return arguments[i + 1];
        return std::nullopt;
    }
    return std::nullopt;
}

bool present(const std::vector<std::string>& arguments, std::string_view flag) {
    return std::find(arguments.begin(), arguments.end(), flag) != arguments.end();
}

// An optional sign, then digits only.
std::optional<long long> parseInteger(const std::string& text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long long value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<double> parseReal(const std::string& text) {
    double value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || stop != end || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

namespace CropAspects {

const std::array<CropAspect, 7>& allCases() {
    static const std::array<CropAspect, 7> cases{CropAspect::r9x16, CropAspect::r3x4,  CropAspect::r4x5, CropAspect::r1x1,
                                                 CropAspect::r4x3,  CropAspect::r16x9, CropAspect::r21x9};
    return cases;
}

std::string_view rawValue(CropAspect aspect) {
    switch (aspect) {
    case CropAspect::r9x16: return "9:16";
    case CropAspect::r3x4: return "3:4";
    case CropAspect::r4x5: return "4:5";
    case CropAspect::r1x1: return "1:1";
    case CropAspect::r4x3: return "4:3";
    case CropAspect::r16x9: return "16:9";
    case CropAspect::r21x9: return "21:9";
    }
    return "9:16";
}

std::optional<CropAspect> fromRawValue(std::string_view raw) {
    for (CropAspect aspect : allCases())
        if (rawValue(aspect) == raw)
            return aspect;
    return std::nullopt;
}

double ratio(CropAspect aspect) {
    switch (aspect) {
    case CropAspect::r9x16: return 0.5625;
    case CropAspect::r3x4: return 0.75;
    case CropAspect::r4x5: return 0.8;
    case CropAspect::r1x1: return 1.0;
    case CropAspect::r4x3: return 4.0 / 3.0;
    case CropAspect::r16x9: return 16.0 / 9.0;
    case CropAspect::r21x9: return 7.0 / 3.0;
    }
    return 1.0;
}

CropAspect nearest(double width, double height) {
    const double r = width / std::max(height, 1.0);
    CropAspect best = CropAspect::r9x16;
    double bestDistance = std::fabs(std::log(ratio(best) / r));
    for (CropAspect aspect : allCases()) {
        const double distance = std::fabs(std::log(ratio(aspect) / r));
        if (!std::isfinite(distance))
            continue;
        if (!std::isfinite(bestDistance) || distance < bestDistance) {
            best = aspect;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace CropAspects

bool Delivery::isH264() const {
    return container == ExportContainer::mp4H264 || container == ExportContainer::movH264;
}

PixelDimensions Delivery::fullSize(CropAspect shape) const {
    const double r = CropAspects::ratio(shape);
    const double R = resolution;
    switch (shape) {
    case CropAspect::r9x16:
    case CropAspect::r3x4:
    case CropAspect::r4x5: return {even(R), even(R / r)};
    default: return {even(r * R), even(R)};
    }
}

PixelDimensions Delivery::size(CropAspect shape) const {
    PixelDimensions full = fullSize(shape);
    const int longer = std::max(full.width, full.height);
    if (!isH264() || longer < h264MaxLongSide + 1)
        return full;
    const double s = static_cast<double>(h264MaxLongSide) / longer;
    return {even(full.width * s), even(full.height * s)};
}

PixelDimensions Delivery::size(double canvasWidth, double canvasHeight) const {
    return size(aspect.value_or(CropAspects::nearest(canvasWidth, canvasHeight)));
}

double Delivery::maxFrameRate(int width, int height) const {
    if (isH264() && static_cast<long long>(width) * height > 5529600LL)
        return 30;
    return std::numeric_limits<double>::infinity();
}

TimelineDocument Delivery::apply(const TimelineDocument& document) const {
    TimelineDocument copy = document;
    const PixelDimensions dims = size(document.renderSize.width, document.renderSize.height);
    copy.renderSize = RenderSize{static_cast<double>(dims.width), static_cast<double>(dims.height)};
    const double wanted = frameRate ? *frameRate : (document.frameRate > 0 ? document.frameRate : 30.0);
    const double rate = std::min(wanted, maxFrameRate(dims.width, dims.height));
    if (rate != document.frameRate)
        copy.frameRateIsExplicit = true;
    copy.frameRate = rate;
    return copy;
}

Options Delivery::options(Options base) const {
    base.container = container;
    return base;
}

std::variant<std::optional<Delivery>, Failure> Delivery::parse(const std::vector<std::string>& arguments) {
    if (!present(arguments, "--aspect") && !present(arguments, "--resolution") && !present(arguments, "--fps") &&
        !present(arguments, "--format"))
        return std::optional<Delivery>{};
    Delivery delivery;
    if (const auto value = valueAfter(arguments, "--aspect"); value && *value != "project") {
        const auto aspect = CropAspects::fromRawValue(*value);
        if (!aspect)
            return Failure{"ครอปเป็น " + *value + " ไม่ได้", false};
        delivery.aspect = aspect;
    }
    if (const auto value = valueAfter(arguments, "--resolution")) {
        const auto number = parseInteger(*value);
        if (!number || std::find(resolutions.begin(), resolutions.end(), *number) == resolutions.end())
            return Failure{"ความละเอียด " + *value + " ไม่ได้", false};
        delivery.resolution = static_cast<int>(*number);
    }
    if (const auto value = valueAfter(arguments, "--fps"); value && *value != "project") {
        const auto rate = parseReal(*value);
        const bool listed = rate && std::isfinite(*rate) &&
                            std::any_of(frameRates.begin(), frameRates.end(),
                                        [&](double listedRate) { return std::fabs(*rate - listedRate) < 0.0005; });
        if (!listed)
            return Failure{"เฟรมเรต " + *value + " ไม่ได้", false};
        delivery.frameRate = *rate;
    }
    if (const auto value = valueAfter(arguments, "--format")) {
        const auto container = ExportContainers::fromRawValue(*value);
        if (!container)
            return Failure{"รูปแบบไฟล์ " + *value + " ไม่ได้", false};
        delivery.container = *container;
    }
    return std::optional<Delivery>{delivery};
}

} // namespace rediv::FFmpegExport
