// What each beat sounds like, and how unlike each other two beats are.
#include <algorithm>
#include <array>
#include <cmath>

#include "picture/sound_dsp.h"
#include "soundmix/song_loop.h"

namespace rediv::MusicLoop {

namespace {

constexpr double kBinHz = CutGrammar::soundRate / 1024; // 21.533203125

struct BinPlace {
    int pitchClass = -1; // -1 outside 130-4000 Hz
    int band = 0;
};

BinPlace placeOf(std::size_t bin) {
    const double f = double(bin) * kBinHz;
    BinPlace place;
    if (f >= 130 && f <= 4000) {
        const long pitch = std::lround(12 * std::log2(f / 440) + 69);
        place.pitchClass = int(((pitch % 12) + 12) % 12);
    }
    place.band = std::min(11, int(2 * std::log2(std::max(f, 60.0) / 60)));
    return place;
}

// A part of a beat vector minus its mean (when `centre`), then of unit length
// when it is not (nearly) zero.
std::vector<float> unitPart(const std::vector<float>& vector, std::size_t from, std::size_t count, bool centre) {
    std::vector<float> part(vector.begin() + std::ptrdiff_t(from), vector.begin() + std::ptrdiff_t(from + count));
    if (centre) {
        float mean = 0;
        for (float v : part)
            mean += v;
        mean /= float(count);
        for (float& v : part)
            v -= mean;
    }
    float squares = 0;
    for (float v : part)
        squares += v * v;
    if (squares > 1e-12f) {
        const float length = std::sqrt(squares);
        for (float& v : part)
            v /= length;
    }
    return part;
}

float dot(const std::vector<float>& a, const std::vector<float>& b) {
    float sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return sum;
}

} // namespace

std::vector<float> beatFeature(const CutGrammar::Spectrogram& frames, std::size_t first, std::size_t end) {
    std::vector<float> out(25, 0.0f);
    if (frames.empty())
        return out;
    first = std::min(first, frames.size() - 1);
    end = std::min(std::max(end, first + 1), frames.size());
    std::vector<float> mean(frames[first].size(), 0.0f);
    for (std::size_t f = first; f < end; ++f)
        for (std::size_t k = 0; k < mean.size() && k < frames[f].size(); ++k)
            mean[k] += frames[f][k];
    SoundDSP::divide(mean, float(end - first));

    static const std::vector<BinPlace> places = [] {
        std::vector<BinPlace> all;
        for (std::size_t k = 0; k < 513; ++k)
            all.push_back(placeOf(k));
        return all;
    }();
    std::array<float, 12> energy{};
    for (std::size_t k = 1; k < mean.size(); ++k) {
        const BinPlace place = k < places.size() ? places[k] : placeOf(k);
        const float m = mean[k];
        if (place.pitchClass >= 0)
            out[std::size_t(place.pitchClass)] += std::abs(m);
        energy[std::size_t(place.band)] += m * m;
    }
    double total = 0;
    for (std::size_t b = 0; b < 12; ++b) {
        out[12 + b] = float(10 * std::log10(double(energy[b]) + 1e-8));
        total += double(energy[b]);
    }
    out[24] = float(10 * std::log10(total + 1e-10));
    return out;
}

std::vector<float> distances(const std::vector<std::vector<float>>& beats) {
    struct Parts {
        std::vector<float> chroma, timbre, rhythm;
        float loudness = 0;
    };
    std::vector<Parts> parts;
    parts.reserve(beats.size());
    for (std::vector<float> beat : beats) {
        beat.resize(std::max<std::size_t>(beat.size(), 33), 0.0f); // a short vector reads as zeros
        parts.push_back({unitPart(beat, 0, 12, false), unitPart(beat, 12, 12, true), unitPart(beat, 25, 8, true),
                         beat[24]});
    }
    const std::size_t n = beats.size();
    std::vector<float> matrix(n * n, 0.0f);
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a; b < n; ++b) {
            const Parts& x = parts[a];
            const Parts& y = parts[b];
            const float d = 0.4f * (1 - dot(x.chroma, y.chroma)) + 0.2f * (1 - dot(x.timbre, y.timbre)) +
                            0.25f * (1 - dot(x.rhythm, y.rhythm)) +
                            0.15f * std::min(1.0f, std::abs(x.loudness - y.loudness) / 12);
            matrix[a * n + b] = d;
            matrix[b * n + a] = d;
        }
    return matrix;
}

} // namespace rediv::MusicLoop
