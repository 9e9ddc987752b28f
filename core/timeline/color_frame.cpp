#include "timeline/color_frame.h"

#include <algorithm>
#include <cmath>

#include "color/color_grade_math.h"
#include "timeline/color_grade.h"

namespace rediv {

namespace {

bool isMid(float luma) { return luma >= ColorStats::midLow && luma <= ColorStats::midHigh; }

} // namespace

std::vector<ColorPixel> ColorFrame::pixels(std::int64_t step) const {
    const std::int64_t s = std::max<std::int64_t>(step, 1);
    std::vector<ColorPixel> out;
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width * height * 4))
        return out;
    for (std::int64_t y = 0; y < height; y += s) {
        for (std::int64_t x = 0; x < width; x += s) {
            const std::size_t at = static_cast<std::size_t>((y * width + x) * 4);
            out.push_back({rgba[at] / 255.0f, rgba[at + 1] / 255.0f, rgba[at + 2] / 255.0f});
        }
    }
    return out;
}

ColorFrame ColorFrame::graded(const ColorGrade& grade) const {
    ColorFrame out = *this;
    if (grade.isIdentity())
        return out;
    const ColorGradeMath math(grade);
    auto toByte = [](float v) -> std::uint8_t {
        return v <= 0 ? 0 : static_cast<std::uint8_t>(std::round(std::min(v, 1.0f) * 255));
    };
    for (std::size_t at = 0; at + 4 <= out.rgba.size(); at += 4) {
        const ColorPixel c = math.apply({rgba[at] / 255.0f, rgba[at + 1] / 255.0f, rgba[at + 2] / 255.0f});
        out.rgba[at] = toByte(c[0]);
        out.rgba[at + 1] = toByte(c[1]);
        out.rgba[at + 2] = toByte(c[2]);
    }
    return out;
}

float ColorStats::luma(const ColorPixel& p) {
    const float redGreen = 0.2126f * p[0] + 0.7152f * p[1];
    return redGreen + 0.0722f * p[2];
}

std::vector<bool> ColorStats::midMask(const std::vector<ColorPixel>& pixels) {
    std::vector<bool> mask;
    mask.reserve(pixels.size());
    for (const ColorPixel& pixel : pixels)
        mask.push_back(isMid(luma(pixel)));
    return mask;
}

ColorStats ColorStats::measure(const std::vector<ColorPixel>& pixels, const std::optional<std::vector<bool>>& mids) {
    ColorStats stats;
    if (pixels.empty())
        return stats;
    std::array<std::int64_t, 1024> histogram{};
    double total = 0;
    double warm = 0;
    double green = 0;
    double chromaSum = 0;
    std::int64_t midCount = 0;
    std::int64_t high = 0;
    std::int64_t low = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const ColorPixel& p = pixels[i];
        const float y = luma(p);
        const float binValue = y * 1023 + 0.5f;
        // Truncated toward zero and clamped; a NaN luma lands in bin 0.
        const int bin = binValue >= 1023 ? 1023 : (binValue > 0 ? static_cast<int>(binValue) : 0);
        ++histogram[static_cast<std::size_t>(bin)];
        total += y;
        const float lowest = std::min({p[0], p[1], p[2]});
        const float highest = std::max({p[0], p[1], p[2]});
        high += lowest >= 0.96f;
        low += highest <= 0.03f;
        const bool mid = mids ? (i < mids->size() && (*mids)[i]) : isMid(y);
        if (!mid)
            continue;
        warm += p[0] - p[2];
        green += p[1] - (p[0] + p[2]) * 0.5f;
        chromaSum += highest - lowest;
        ++midCount;
    }
    const double n = static_cast<double>(pixels.size());
    stats.mean = total / n;
    double* targets[] = {&stats.p2, &stats.p50, &stats.p98};
    const double quantiles[] = {0.02, 0.5, 0.98};
    for (int q = 0; q < 3; ++q) {
        *targets[q] = 1.0;
        std::int64_t running = 0;
        for (std::size_t b = 0; b < histogram.size(); ++b) {
            running += histogram[b];
            if (static_cast<double>(running) >= quantiles[q] * n) {
                *targets[q] = static_cast<double>(b) / 1023;
                break;
            }
        }
    }
    if (midCount > 0) {
        stats.warmth = warm / static_cast<double>(midCount);
        stats.greenness = green / static_cast<double>(midCount);
        stats.chroma = chromaSum / static_cast<double>(midCount);
    }
    stats.clippedHigh = static_cast<double>(high) / n;
    stats.clippedLow = static_cast<double>(low) / n;
    stats.count = static_cast<std::int64_t>(pixels.size());
    return stats;
}

ColorStats ColorStats::measure(const std::vector<ColorFrame>& frames, std::int64_t step) {
    std::vector<ColorPixel> all;
    for (const ColorFrame& frame : frames) {
        std::vector<ColorPixel> pixels = frame.pixels(step);
        all.insert(all.end(), pixels.begin(), pixels.end());
    }
    return measure(all);
}

} // namespace rediv
