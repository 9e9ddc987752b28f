#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace rediv {

// The layouts of a split screen, in the order they are tried.
enum class SplitLayout { sideBySide, topBottom, threeUp };

namespace SplitLayouts {

const std::array<SplitLayout, 3>& allCases();
// "sideBySide", "topBottom", "threeUp" (also the layout's id).
std::string_view rawValue(SplitLayout layout);
std::optional<SplitLayout> fromRaw(std::string_view raw);
// "ซ้าย-ขวา", "บน-ล่าง", "3 ช่อง".
std::string_view label(SplitLayout layout);

// One cell: scale and offsets in the units of a segment's offsetX and offsetY.
// Cell 0 takes the main-track shots, cell 1 the insert, cell 2 the second clip.
struct Cell {
    double scale = 1;
    double x = 0;
    double y = 0;
};
std::vector<Cell> cells(SplitLayout layout);

// The divider picture of a layout on a canvas (each side at least 1): its
// size and stroke in canvas pixels, halves away from zero, and its width as a
// fraction of the frame; none for threeUp.
struct Divider {
    int width = 0;
    int height = 0;
    int line = 0;
    double widthPct = 0;
};
std::optional<Divider> divider(SplitLayout layout, double canvasWidth, double canvasHeight);

} // namespace SplitLayouts
} // namespace rediv
