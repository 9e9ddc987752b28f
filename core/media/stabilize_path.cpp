#include "media/stabilize_path.h"

#include <algorithm>
#include <cmath>

namespace rediv::StabilizePath {

std::vector<Shift> integrate(const std::vector<Shift>& shifts) {
    std::vector<Shift> path;
    path.reserve(shifts.size());
    Shift sum;
    for (const Shift& shift : shifts) {
        sum.x += shift.x;
        sum.y += shift.y;
        path.push_back(sum);
    }
    return path;
}

std::vector<Shift> smooth(const std::vector<Shift>& path, int window) {
    if (path.size() < 2 || window < 2)
        return path;
    const long radius = window / 2;
    const double sigma = window / 6.0;
    std::vector<double> weights;
    for (long k = -radius; k <= radius; ++k)
        weights.push_back(std::exp(-static_cast<double>(k * k) / (2 * sigma * sigma)));
    const long count = static_cast<long>(path.size());
    std::vector<Shift> out(path.size());
    for (long j = 0; j < count; ++j) {
        double sumX = 0;
        double sumY = 0;
        double total = 0;
        for (long k = std::max(-radius, -j); k <= radius && j + k < count; ++k) {
            const double w = weights[static_cast<std::size_t>(k + radius)];
            sumX += w * path[static_cast<std::size_t>(j + k)].x;
            sumY += w * path[static_cast<std::size_t>(j + k)].y;
            total += w;
        }
        out[static_cast<std::size_t>(j)] =
            total > 0 ? Shift{sumX / total, sumY / total} : path[static_cast<std::size_t>(j)];
    }
    return out;
}

std::vector<Shift> corrections(const std::vector<Shift>& raw, const std::vector<Shift>& smoothed, double marginX,
                               double marginY) {
    const std::size_t count = std::min(raw.size(), smoothed.size());
    // A margin that is negative or not a number allows no correction.
    marginX = marginX > 0 ? marginX : 0;
    marginY = marginY > 0 ? marginY : 0;
    std::vector<Shift> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back({std::clamp(smoothed[i].x - raw[i].x, -marginX, marginX),
                       std::clamp(smoothed[i].y - raw[i].y, -marginY, marginY)});
    }
    return out;
}

std::vector<Shift> plan(const std::vector<Shift>& motions, StabilizeLevel level, double frameWidth,
                        double frameHeight) {
    const std::vector<Shift> path = integrate(motions);
    const std::vector<Shift> smoothed = smooth(path, windowFrames(level));
    const double margin = (zoom(level) - 1) / 2;
    return corrections(path, smoothed, margin * frameWidth, margin * frameHeight);
}

double roughness(const std::vector<Shift>& shifts) {
    if (shifts.size() < 2)
        return 0;
    double sum = 0;
    for (std::size_t i = 1; i < shifts.size(); ++i)
        sum += std::abs(shifts[i].x - shifts[i - 1].x) + std::abs(shifts[i].y - shifts[i - 1].y);
    return sum / static_cast<double>(shifts.size() - 1);
}

} // namespace rediv::StabilizePath
