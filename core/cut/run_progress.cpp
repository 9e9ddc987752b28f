#include "cut/run_progress.h"

#include <algorithm>
#include <numeric>

#include "base/rediv_format.h"

namespace rediv {

std::optional<CutRunStep> CutRunSteps::fromRaw(int raw) {
    if (raw < 0 || raw > 4)
        return std::nullopt;
    return static_cast<CutRunStep>(raw);
}

CutEstimate CutEstimate::of(double sourceSeconds, double outputSeconds, long long clips, bool fullResolution) {
    const double s = std::max(sourceSeconds, 1.0);
    const double o = std::max(std::min(outputSeconds, s), 1.0);
    const double n = static_cast<double>(std::max(clips, 1LL));
    return CutEstimate({0.12 * s + 5 * n, 0.4 * s + 150, 10, 0.05 * o + 10, (fullResolution ? 1.0 : 0.4) * o + 15});
}

double CutEstimate::total() const { return std::accumulate(stepSeconds.begin(), stepSeconds.end(), 0.0); }

RunRemaining CutEstimate::remaining(CutRunStep step, double stepElapsed, std::optional<double> stepProgress) const {
    const auto index = static_cast<std::size_t>(step);
    double later = 0;
    for (std::size_t i = index + 1; i < stepSeconds.size(); ++i)
        later += stepSeconds[i];
    const double elapsed = std::max(stepElapsed, 0.0);
    RunRemaining result;
    result.lastStep = !stepSeconds.empty() && index == stepSeconds.size() - 1;
    if (stepProgress && *stepProgress >= 0.05 && elapsed >= 3) {
        const double p = *stepProgress;
        result.seconds = later + (p >= 1 ? 0 : elapsed * (1 - p) / p);
        return result;
    }
    if (index < stepSeconds.size() && elapsed < stepSeconds[index]) {
        result.seconds = later + (stepSeconds[index] - elapsed);
        return result;
    }
    result.seconds = later;
    result.stepOverrun = true;
    return result;
}

std::string RedivFormat::elapsedAndRemaining(double elapsed, const RunRemaining& remaining) {
    std::string text = "ผ่านไป " + RedivFormat::clock(elapsed);
    if (remaining.stepOverrun) {
        text += " · ขั้นนี้นานกว่าที่ประเมินไว้";
        if (!remaining.lastStep && remaining.seconds >= 1)
            text += " · ขั้นที่เหลืออีกราว " + RedivFormat::clock(remaining.seconds);
        return text;
    }
    if (remaining.seconds < 5)
        return text + " · ใกล้เสร็จแล้ว";
    return text + " · น่าจะอีกราว " + RedivFormat::clock(remaining.seconds);
}

} // namespace rediv
