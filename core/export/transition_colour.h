#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace rediv::FFmpegTransitions {

// BT.709 limited-range Y, Cb, Cr texts to full-range R, G, B texts.
std::array<std::string, 3> rgb(const std::string& Y, const std::string& U, const std::string& V);
// The RGB of the source planes at (x, y).
std::array<std::string, 3> geqRGB(const std::string& x, const std::string& y);
// Plane i's limited-range value of an RGB.
std::string plane(int i, const std::string& r, const std::string& g, const std::string& b);

// A seeded 32-bit xorshift: a zero seed is replaced, each draw advances first.
class XorShift {
public:
    explicit XorShift(std::uint32_t seed) : m_state(seed == 0 ? 625341585u : seed) {}
    double draw() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state / 4294967295.0;
    }

private:
    std::uint32_t m_state;
};

// Whole milliseconds of a window start, halves away from zero, as the low 32
// bits of a 64-bit integer (a start that is not finite counts as 0).
std::uint32_t millisecondSeed(double offset);

} // namespace rediv::FFmpegTransitions
