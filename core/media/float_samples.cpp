#include "media/float_samples.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace rediv {

std::optional<std::vector<float>> readFloatSamples(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    std::vector<float> values(bytes.size() / 4);
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::uint32_t raw = std::uint32_t(std::uint8_t(bytes[i * 4])) |
                            (std::uint32_t(std::uint8_t(bytes[i * 4 + 1])) << 8) |
                            (std::uint32_t(std::uint8_t(bytes[i * 4 + 2])) << 16) |
                            (std::uint32_t(std::uint8_t(bytes[i * 4 + 3])) << 24);
        std::memcpy(&values[i], &raw, 4);
    }
    return values;
}

} // namespace rediv
