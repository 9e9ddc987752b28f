#pragma once

#include <array>
#include <string>
#include <string_view>

namespace rediv {

// The rules for showing the canvas zoomed and panned in a preview area.
namespace PreviewZoom {

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
struct Rect {
    Point origin;
    Size size;
    friend bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr double minimum = 0.4;
inline constexpr double maximum = 3.0;
inline constexpr std::array<double, 8> steps{2.0, 1.5, 1.25, 1.0, 0.85, 0.7, 0.55, 0.4};
inline constexpr std::string_view storageKey = "previewZoom";

// NaN gives the minimum.
double clamped(double zoom);
Size pictureSize(Size in, Size canvas, double zoom);
Point clampedPan(Point pan, Size in, Size canvas, double zoom);
// The smallest whole-number rectangle holding the picture.
Rect pictureFrame(Rect in, double zoom, Point pan = {}, Size canvas = {});
// "พอดีจอ" near 1, else the rounded percentage and "%"; "—" when not finite.
std::string label(double zoom);

} // namespace PreviewZoom

// Thai-aware text helpers for search.
namespace ThaiSearchText {
// Any scalar in U+0E00…U+0E7F.
bool containsThai(std::string_view text);
// Lower-cased, every scalar that is not a letter, mark or number made a
// separator, separators collapsed to single spaces.
std::string query(std::string_view text);
} // namespace ThaiSearchText

} // namespace rediv
