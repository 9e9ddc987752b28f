#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace rediv {

// Small numeric operations on mono sound: the periodic Hann window, the
// magnitude spectrum of a radix-2 transform and an in-place divide.
namespace SoundDSP {

// n weights 0.5 × (1 − cos(2πi ÷ n)): periodic, the first weight 0.
std::vector<float> hann(std::size_t n);
// n ÷ 2 + 1 unscaled magnitudes of a block whose length is a power of two
// (one magnitude for a single sample); computed in 64 bits.
std::vector<float> magnitudes(std::span<const float> block);
void divide(std::vector<float>& values, float divisor);

} // namespace SoundDSP
} // namespace rediv
