#include "words/transcribe_progress.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/saturating.h"

namespace rediv {

TranscribeProgress::TranscribeProgress(const std::vector<std::optional<double>>& seconds) {
    auto usable = [](const std::optional<double>& s) { return s && std::isfinite(*s) && *s > 0; };
    double sum = 0;
    int count = 0;
    for (const auto& s : seconds) {
        if (usable(s)) {
            sum += *s;
            ++count;
        }
    }
    const double fallback = count > 0 ? sum / count : 1.0;
    for (const auto& s : seconds)
        weights.push_back(usable(s) ? *s : fallback);
    double all = 0;
    for (double w : weights)
        all += w;
    total = std::max(all, std::numeric_limits<double>::epsilon());
}

double TranscribeProgress::started(long long clip) {
    const long long done = std::clamp<long long>(clip - 1, 0, static_cast<long long>(weights.size()));
    double sum = 0;
    for (long long i = 0; i < done; ++i)
        sum += weights[static_cast<std::size_t>(i)];
    best = std::max(best, std::min(sum / total, 1.0));
    return best;
}

std::string TranscribeProgress::label(double fraction) {
    return std::to_string(saturatingCast<long long>(std::floor(fraction * 100))) + "%";
}

double TranscribeMeter::started(long long clip) {
    std::lock_guard lock(m_lock);
    return m_progress.started(clip);
}

} // namespace rediv
