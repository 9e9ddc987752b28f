#include "picture/sound_dsp.h"

#include <cmath>
#include <numbers>

#include "base/assert.h"

namespace rediv::SoundDSP {

std::vector<float> hann(std::size_t n) {
    std::vector<float> weights(n);
    for (std::size_t i = 0; i < n; ++i)
        weights[i] = static_cast<float>(0.5 * (1 - std::cos(2 * std::numbers::pi * double(i) / double(n))));
    return weights;
}

std::vector<float> magnitudes(std::span<const float> block) {
    const std::size_t n = block.size();
    REDIV_ASSERT(n >= 1 && (n & (n - 1)) == 0, "the block length must be a power of two");
    if (n == 1)
        return {std::fabs(block[0])};
    std::vector<double> re(block.begin(), block.end());
    std::vector<double> im(n, 0.0);
    std::size_t bits = 0;
    while ((std::size_t{1} << bits) < n)
        ++bits;
    for (std::size_t j = 1; j < n; ++j) {
        std::size_t reversed = 0;
        for (std::size_t b = 0; b < bits; ++b)
            reversed |= ((j >> b) & 1u) << (bits - 1 - b);
        if (j < reversed) {
            std::swap(re[j], re[reversed]);
            std::swap(im[j], im[reversed]);
        }
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * std::numbers::pi / double(len);
        const double stepRe = std::cos(angle);
        const double stepIm = std::sin(angle);
        for (std::size_t group = 0; group < n; group += len) {
            double wRe = 1;
            double wIm = 0;
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::size_t a = group + k;
                const std::size_t b = a + len / 2;
                const double tRe = wRe * re[b] - wIm * im[b];
                const double tIm = wRe * im[b] + wIm * re[b];
                re[b] = re[a] - tRe;
                im[b] = im[a] - tIm;
                re[a] += tRe;
                im[a] += tIm;
                const double next = wRe * stepRe - wIm * stepIm;
                wIm = wRe * stepIm + wIm * stepRe;
                wRe = next;
            }
        }
    }
    std::vector<float> out(n / 2 + 1);
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = static_cast<float>(std::sqrt(re[k] * re[k] + im[k] * im[k]));
    return out;
}

void divide(std::vector<float>& values, float divisor) {
    for (float& v : values)
        v /= divisor;
}

} // namespace rediv::SoundDSP
