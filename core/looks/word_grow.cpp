#include "looks/word_grow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rediv::WordGrow {
namespace {

bool fits(std::size_t on, const std::vector<std::optional<Window>>& windows, const std::vector<double>& widths,
          const std::vector<int>& lines) {
    return on < windows.size() && windows.size() == widths.size() && windows.size() == lines.size();
}

} // namespace

double lineReserve(double scale) { return (clamp(scale) - 1) * 0.8; }

HandOver handOver(const std::vector<std::optional<WordSpan>>& words, double itemEnd) {
    std::vector<std::optional<double>> starts(words.size());
    double running = std::numeric_limits<double>::lowest();
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!words[i] || !(words[i]->start < itemEnd))
            continue;
        running = std::max(running, words[i]->start);
        starts[i] = running;
    }
    HandOver result;
    result.windows.resize(words.size());
    std::optional<double> next;
    for (std::size_t k = words.size(); k-- > 0;) {
        if (!starts[k])
            continue;
        const double s = *starts[k];
        const double until = next.value_or(itemEnd);
        if (until - s > 0.001)
            result.windows[k] = Window{s, until};
        next = s;
    }
    std::optional<double> shortest;
    for (const auto& window : result.windows)
        if (window)
            shortest = std::min(shortest.value_or(window->end - window->start), window->end - window->start);
    double ramp = shortest ? std::min(*shortest / 2, maxRamp) : 0;
    if (ramp < 0.001)
        ramp = 0.001;
    result.ramp = ramp;
    for (std::size_t k = result.windows.size(); k-- > 0;) {
        if (auto& window = result.windows[k]) {
            window->end = std::max(window->start + ramp, window->end - ramp);
            break;
        }
    }
    return result;
}

double ease(double x) {
    if (!(x > 0))
        return 0;
    if (!(x < 1))
        return 1;
    double low = 0;
    double high = 1;
    for (int i = 0; i < 40; ++i) {
        const double mid = (low + high) / 2;
        const double at = 3 * (1 - mid) * (1 - mid) * mid * 0.42 + 3 * (1 - mid) * mid * mid * 0.58 + mid * mid * mid;
        if (x > at)
            low = mid;
        else
            high = mid;
    }
    const double t = (low + high) / 2;
    return 3 * (1 - t) * t * t + t * t * t;
}

double envelope(const Window& window, double ramp, double at) {
    if (at <= window.start)
        return 0;
    if (at >= window.end + ramp)
        return 0;
    if (at < window.start + ramp)
        return ease((at - window.start) / ramp);
    if (at <= window.end)
        return 1;
    return 1 - ease((at - window.end) / ramp);
}

std::vector<Key> scaleKeys(const Window& window, double ramp, double scale) {
    return {{window.start, 1, false}, {window.start + ramp, scale, true}, {window.end, scale, false},
            {window.end + ramp, 1, true}};
}

std::vector<Key> litKeys(const Window& window, double ramp) {
    return {{window.start, 0, false}, {window.start + ramp, 1, true}, {window.end, 1, false},
            {window.end + ramp, 0, true}};
}

double push(std::size_t on, double at, const std::vector<std::optional<Window>>& windows, double ramp, double scale,
            const std::vector<double>& widths, const std::vector<int>& lines) {
    if (!fits(on, windows, widths, lines))
        return 0;
    double sum = 0;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (i == on || lines[i] != lines[on] || !windows[i])
            continue;
        const double sign = i < on ? 1 : -1;
        sum += sign * (scale - 1) * widths[i] * 0.5 * envelope(*windows[i], ramp, at);
    }
    return sum;
}

std::vector<Key> pushKeys(std::size_t on, const std::vector<std::optional<Window>>& windows, double ramp, double scale,
                          const std::vector<double>& widths, const std::vector<int>& lines) {
    if (!fits(on, windows, widths, lines))
        return {};
    std::vector<std::pair<double, bool>> events;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (i == on || lines[i] != lines[on] || !windows[i])
            continue;
        const Window& w = *windows[i];
        events.insert(events.end(), {{w.start, false}, {w.start + ramp, true}, {w.end, false}, {w.end + ramp, true}});
    }
    if (events.empty())
        return {};
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Key> keys;
    for (const auto& [time, eased] : events) {
        const double v = push(on, time, windows, ramp, scale, widths, lines);
        if (!keys.empty() && std::abs(keys.back().time - time) < 0.000001) {
            keys.back().value = v;
            keys.back().eased = keys.back().eased || eased;
            continue;
        }
        keys.push_back({time, v, eased});
    }
    const bool moves = std::any_of(keys.begin(), keys.end(), [](const Key& k) { return std::abs(k.value) > 0.01; });
    return moves ? keys : std::vector<Key>{};
}

std::vector<int> lines(const std::vector<double>& minY, const std::vector<double>& maxY) {
    const std::size_t count = std::min(minY.size(), maxY.size());
    std::vector<int> result;
    if (count == 0)
        return result;
    int line = 0;
    double top = minY[0];
    double bottom = maxY[0];
    result.push_back(0);
    for (std::size_t i = 1; i < count; ++i) {
        const double overlap = std::min(maxY[i], bottom) - std::max(top, minY[i]);
        if (overlap >= 0.4 * (maxY[i] - minY[i])) {
            top = std::min(top, minY[i]);
            bottom = std::max(bottom, maxY[i]);
        } else {
            ++line;
            top = minY[i];
            bottom = maxY[i];
        }
        result.push_back(line);
    }
    return result;
}

} // namespace rediv::WordGrow
