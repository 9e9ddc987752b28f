#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace rediv {

struct ColorGrade;

// One pixel as three single-precision channels, normally 0 ... 1.
using ColorPixel = std::array<float, 3>;

// One small decoded frame: RGBA bytes row by row from the top row.
// Invariant: `rgba` holds exactly width x height x 4 bytes.
struct ColorFrame {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<std::uint8_t> rgba;

    // Every `step`-th column of every `step`-th row (a step below 1 acts as
    // 1), bytes divided by 255, alpha ignored.
    std::vector<ColorPixel> pixels(std::int64_t step = 1) const;
    // The frame as the grade renders it, bytes re-quantised; alpha, width and
    // height kept. A neutral grade gives the frame unchanged; only whole
    // pixels inside the buffer are touched.
    ColorFrame graded(const ColorGrade& grade) const;

    friend bool operator==(const ColorFrame&, const ColorFrame&) = default;
};

// A fixed set of figures measured on a pixel list. Luma uses the BT.709
// weights in single precision; percentiles come from a 1024-bin histogram.
struct ColorStats {
    double mean = 0;
    double p2 = 0;
    double p50 = 0;
    double p98 = 0;
    double warmth = 0;    // mean of R - B over the mid pixels
    double greenness = 0; // mean of G - (R + B) / 2 over the mid pixels
    double chroma = 0;    // mean of max - min channel over the mid pixels
    double clippedHigh = 0;
    double clippedLow = 0;
    std::int64_t count = 0;

    // Mid pixels have a luma in 0.06 ... 0.94, both ends included.
    static constexpr float midLow = 0.06f;
    static constexpr float midHigh = 0.94f;

    double spread() const { return p98 - p2; }

    static float luma(const ColorPixel& pixel);
    // `mids`, when given, names the mid pixels (one entry per pixel).
    static ColorStats measure(const std::vector<ColorPixel>& pixels,
                              const std::optional<std::vector<bool>>& mids = std::nullopt);
    static ColorStats measure(const std::vector<ColorFrame>& frames, std::int64_t step = 1);
    static std::vector<bool> midMask(const std::vector<ColorPixel>& pixels);

    friend bool operator==(const ColorStats&, const ColorStats&) = default;
};

} // namespace rediv
