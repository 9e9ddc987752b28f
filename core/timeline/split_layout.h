#pragma once

#include <array>
#include <optional>
#include <vector>

namespace rediv {

// The layouts of a split screen, in the order they are tried.
enum class SplitLayout { sideBySide, topBottom, threeUp };

namespace SplitLayouts {

const std::array<SplitLayout, 3>& allCases();

// One cell: scale and offsets in the units of a segment's offsetX and offsetY.
struct Cell {
    double scale = 1;
    double x = 0;
    double y = 0;
};
std::vector<Cell> cells(SplitLayout layout);

// The divider line of a layout on a canvas (each side at least 1), in canvas
// pixels, halves away from zero; none for threeUp.
struct Divider {
    int width = 0;
    int height = 0;
    int line = 0;
    double widthPct = 0;
};
std::optional<Divider> divider(SplitLayout layout, double canvasWidth, double canvasHeight);

} // namespace SplitLayouts
} // namespace rediv
