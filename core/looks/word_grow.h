#pragma once

#include <optional>
#include <vector>

#include "timeline/word_grow_scale.h"

namespace rediv {

// The word-grow emphasis of captions as pure functions: each word grows while
// it is spoken and shrinks back when the next one starts; the other words of
// its line move aside by half of each neighbour's growth. Times are seconds in
// one base chosen by the caller; push values come out in the unit of the widths.
namespace WordGrow {

struct Window {
    double start = 0; // starts to grow
    double end = 0;   // starts to shrink back
    friend bool operator==(const Window&, const Window&) = default;
};

struct Key {
    double time = 0;
    double value = 0;
    bool eased = false; // ends a ramp
    friend bool operator==(const Key&, const Key&) = default;
};

struct HandOver {
    std::vector<std::optional<Window>> windows; // one per word
    double ramp = 0;
};

struct WordSpan {
    double start = 0;
    double end = 0;
};

inline constexpr double maxRamp = 0.09;

// The extra room grown words need, as a bare factor.
double lineReserve(double scale);
HandOver handOver(const std::vector<std::optional<WordSpan>>& words, double itemEnd);
// The CSS ease-in-out curve at x.
double ease(double x);
double envelope(const Window& window, double ramp, double at);
std::vector<Key> scaleKeys(const Window& window, double ramp, double scale);
std::vector<Key> litKeys(const Window& window, double ramp);
// How far word `on` is pushed at a time; 0 when the index or the lists do not fit.
double push(std::size_t on, double at, const std::vector<std::optional<Window>>& windows, double ramp, double scale,
            const std::vector<double>& widths, const std::vector<int>& lines);
std::vector<Key> pushKeys(std::size_t on, const std::vector<std::optional<Window>>& windows, double ramp, double scale,
                          const std::vector<double>& widths, const std::vector<int>& lines);
// One line index per word from the words' vertical extents, in text order.
std::vector<int> lines(const std::vector<double>& minY, const std::vector<double>& maxY);

} // namespace WordGrow
} // namespace rediv
