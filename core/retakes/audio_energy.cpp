#include "retakes/audio_energy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

#include "base/saturating.h"
#include "media/audio_level.h"

namespace rediv {

namespace fs = std::filesystem;

std::optional<AudioEnergy> AudioEnergy::read(const fs::path& file, double frameSeconds) {
    std::optional<AudioLevels::Series> levels =
        AudioLevels::readWithFFmpeg(file, std::numeric_limits<double>::infinity(), frameSeconds);
    if (!levels || levels->empty())
        return std::nullopt;
    AudioEnergy energy;
    energy.frameSeconds = frameSeconds;
    energy.db.reserve(levels->size());
    for (double level : *levels)
        energy.db.push_back(static_cast<float>(level));
    return energy;
}

std::optional<AudioEnergy> AudioEnergy::load(const std::optional<fs::path>& projectDir, const fs::path& source) {
    if (projectDir) {
        const fs::path candidate =
            *projectDir / "analyze" / "transcripts" / (source.filename().stem().string() + ".wav");
        std::error_code error;
        if (fs::exists(candidate, error)) {
            if (std::optional<AudioEnergy> energy = read(candidate))
                return energy;
        }
    }
    return read(source);
}

float AudioEnergy::percentile(double p) const {
    if (db.empty())
        return -120;
    std::vector<float> sorted = db;
    std::sort(sorted.begin(), sorted.end());
    const double n = static_cast<double>(sorted.size());
    // Computed in double and clamped before it becomes an index, so NaN or a
    // percentage far out of range still lands on a frame.
    double index = std::round((n - 1) * p / 100);
    if (std::isnan(index))
        index = 0;
    index = std::clamp(index, 0.0, n - 1);
    return sorted[static_cast<std::size_t>(saturatingCast<std::int64_t>(index))];
}

std::int64_t AudioEnergy::frameIndex(double t) const {
    const double count = static_cast<double>(db.size());
    double index = std::floor(t / frameSeconds);
    if (std::isnan(index))
        return 0;
    index = std::clamp(index, 0.0, count);
    return saturatingCast<std::int64_t>(index);
}

float AudioEnergy::voiceLine() const { return std::max(percentile(95) - 18.0f, percentile(10) + 6.0f); }

float AudioEnergy::quietThreshold(float quietBelowLoudDB) const { return percentile(95) - quietBelowLoudDB; }

std::optional<std::pair<double, double>> AudioEnergy::voicedBounds(double start, double end, double lead,
                                                                  double margin) const {
    if (!(frameSeconds > 0) || db.empty() || !(end > start))
        return std::nullopt;
    const float line = voiceLine();
    const std::int64_t first = frameIndex(start);
    const std::int64_t limit = std::min<std::int64_t>(frameIndex(end) + 1, static_cast<std::int64_t>(db.size()));
    if (first >= limit)
        return std::nullopt;
    std::int64_t firstVoiced = -1;
    std::int64_t lastVoiced = -1;
    for (std::int64_t i = first; i < limit; ++i) {
        if (db[static_cast<std::size_t>(i)] >= line) {
            if (firstVoiced < 0)
                firstVoiced = i;
            lastVoiced = i;
        }
    }
    if (firstVoiced < 0)
        return std::nullopt;
    const double voiceStart = static_cast<double>(firstVoiced) * frameSeconds;
    const double voiceEnd = static_cast<double>(lastVoiced + 1) * frameSeconds;
    const double newStart = voiceStart - start > lead ? std::max(start, voiceStart - margin) : start;
    const double newEnd = end - voiceEnd > lead ? std::min(voiceEnd + margin, end) : end;
    if (newStart - start > 0.01 || end - newEnd > 0.01)
        return std::make_pair(newStart, newEnd);
    return std::nullopt;
}

} // namespace rediv
