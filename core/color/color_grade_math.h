#pragma once

#include <optional>

#include "timeline/color_frame.h"
#include "timeline/color_grade.h"

namespace rediv {

// The render-side form of a grade: its controls as single-precision stage
// parameters and the one pixel formula of a grade on gamma-encoded BT.709
// values. The LUT files, automatic colour and colour match all use it, so the
// exported picture is what the measurements predicted.
struct ColorGradeMath {
    // Slider values divided by 100 (-1 ... 1).
    struct Stage {
        float temperature = 0;
        float tint = 0;
        float exposure = 0;
        float contrast = 0;
        float highlights = 0;
        float shadows = 0;
        float saturation = 0;
        float vibrance = 0;
    };

    // A named look: its own stage run through the same formula, then fade,
    // tints, grey and the warm/teal split.
    struct Look {
        Stage stage;
        float fade = 0;
        ColorPixel shadowTint{0, 0, 0};
        ColorPixel highlightTint{0, 0, 0};
        bool mono = false;
        float hueSplit = 0;
    };

    Stage manual;
    std::optional<Look> look;
    float strength = 1;

    static constexpr ColorPixel lumaWeights{0.2126f, 0.7152f, 0.0722f};

    // From the grade's clamped copy; an unknown filter word gives no look.
    explicit ColorGradeMath(const ColorGrade& grade);

    // The graded colour; channels outside 0 ... 1 (or NaN) are clamped first.
    ColorPixel apply(const ColorPixel& rgb) const;

    static ColorPixel run(const Stage& stage, ColorPixel colour);
    static ColorPixel run(const Look& look, ColorPixel colour);
    static Look lookFor(ColorFilter filter);
    static float luma(const ColorPixel& colour) { return ColorStats::luma(colour); }
    // The highlight roll-off of exposure: linear values above 0.6 bend so
    // that `peak` lands on 1.
    static float shoulder(float x, float peak, float amount);
    // Each channel limited to 0 ... 1, NaN becoming 0.
    static ColorPixel clampColour(const ColorPixel& colour);
};

} // namespace rediv
