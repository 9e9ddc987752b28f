#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace rediv {

// The little-endian 32-bit floats of a raw sample file (ffmpeg's "f32le"
// output); a trailing partial value is ignored. Nothing when it cannot be read.
std::optional<std::vector<float>> readFloatSamples(const std::filesystem::path& file);

} // namespace rediv
