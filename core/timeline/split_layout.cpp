#include "timeline/split_layout.h"

#include <algorithm>
#include <cmath>

namespace rediv::SplitLayouts {

const std::array<SplitLayout, 3>& allCases() {
    static const std::array<SplitLayout, 3> cases{SplitLayout::sideBySide, SplitLayout::topBottom, SplitLayout::threeUp};
    return cases;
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
    const double Rw = std::max(1.0, canvasWidth);
    const double Rh = std::max(1.0, canvasHeight);
    auto r = [](double v) { return static_cast<int>(std::round(v)); };
    switch (layout) {
    case SplitLayout::sideBySide:
        return Divider{r(0.06 * Rw), r(0.5 * Rh), std::max(4, r(0.006 * Rw)), r(0.06 * Rw) / Rw};
    case SplitLayout::topBottom: {
        const int thin = std::max(4, r(0.004 * Rh));
        return Divider{r(0.5 * Rw), thin, thin, 0.5};
    }
    case SplitLayout::threeUp: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace rediv::SplitLayouts
