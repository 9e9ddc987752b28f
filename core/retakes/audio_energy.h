#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace rediv {

// A clip's loudness: one level in dB per frame (full scale 0 dB, floor
// -90 dB); frame i covers i × frameSeconds to (i + 1) × frameSeconds.
struct AudioEnergy {
    double frameSeconds = 0.05;
    std::vector<float> db;

    double duration() const { return frameSeconds * static_cast<double>(db.size()); }

    // The levels of a media or sound file (ffmpeg, blocking); nothing when no
    // level could be read.
    static std::optional<AudioEnergy> read(const std::filesystem::path& file, double frameSeconds = 0.05);
    // `analyze/transcripts/<clip>.wav` of the project when it exists and gives
    // levels, else the source itself; 0.05-s frames.
    static std::optional<AudioEnergy> load(const std::optional<std::filesystem::path>& projectDir,
                                           const std::filesystem::path& source);

    // The level at p percent (nearest rank, no interpolation); -120 without frames.
    float percentile(double p) const;
    // floor(t / frameSeconds), clamped to 0…frame count (one past the last
    // frame); a time that is not a number gives 0.
    std::int64_t frameIndex(double t) const;
    // A frame at or above it is voiced: the larger of the 95th percentile
    // - 18 dB and the 10th percentile + 6 dB.
    float voiceLine() const;
    float quietThreshold(float quietBelowLoudDB = 18) const;
    // The range tightened around the voice inside it, or nothing when there
    // is nothing worth changing.
    std::optional<std::pair<double, double>> voicedBounds(double start, double end, double lead = 0.5,
                                                          double margin = 0.15) const;

    friend bool operator==(const AudioEnergy&, const AudioEnergy&) = default;
};

} // namespace rediv
