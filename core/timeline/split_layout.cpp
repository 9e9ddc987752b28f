#include "timeline/split_layout.h"

#include <algorithm>
#include <cmath>

#include "base/saturating.h"

namespace rediv::SplitLayouts {

const std::array<SplitLayout, 3>& allCases() {
    static const std::array<SplitLayout, 3> cases{SplitLayout::sideBySide, SplitLayout::topBottom, SplitLayout::threeUp};
    return cases;
}

std::string_view rawValue(SplitLayout layout) {
    switch (layout) {
    case SplitLayout::sideBySide: return "sideBySide";
    case SplitLayout::topBottom: return "topBottom";
    case SplitLayout::threeUp: return "threeUp";
    }
    return "sideBySide";
}

std::optional<SplitLayout> fromRaw(std::string_view raw) {
    for (SplitLayout layout : allCases()) {
        if (rawValue(layout) == raw)
            return layout;
    }
    return std::nullopt;
}

std::string_view label(SplitLayout layout) {
    switch (layout) {
    case SplitLayout::sideBySide: return "ซ้าย-ขวา";
    case SplitLayout::topBottom: return "บน-ล่าง";
    case SplitLayout::threeUp: return "3 ช่อง";
    }
    return {};
}

std::vector<Cell> cells(SplitLayout layout) {
    switch (layout) {
    case SplitLayout::sideBySide: return {{0.5, -0.25, 0}, {0.5, 0.25, 0}};
    case SplitLayout::topBottom: return {{0.5, 0, 0.25}, {0.5, 0, -0.25}};
    case SplitLayout::threeUp: return {{1.0 / 3, -1.0 / 3, 0}, {1.0 / 3, 0, 0}, {1.0 / 3, 1.0 / 3, 0}};
    }
    return {};
}

std::optional<Divider> divider(SplitLayout layout, double canvasWidth, double canvasHeight) {
    // NaN and tiny sizes count as 1; huge ones saturate the pixel counts.
    const double W = canvasWidth >= 1 ? canvasWidth : 1.0;
    const double H = canvasHeight >= 1 ? canvasHeight : 1.0;
    auto pixels = [](double v) { return saturatingRound<int>(v); };
    switch (layout) {
    case SplitLayout::sideBySide:
        return Divider{pixels(0.06 * W), pixels(0.5 * H), std::max(4, pixels(0.006 * W)), std::round(0.06 * W) / W};
    case SplitLayout::topBottom: {
        const int line = std::max(4, pixels(0.004 * H));
        return Divider{pixels(0.5 * W), line, line, 0.5};
    }
    case SplitLayout::threeUp: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace rediv::SplitLayouts
