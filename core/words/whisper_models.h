#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace rediv {

// Which ggml speech model the machine uses and where model files live.
namespace WhisperModels {

inline constexpr std::uint64_t eightGiB = 8'589'934'592ULL;
inline constexpr std::string_view largeV3FileName = "ggml-large-v3.bin";
inline constexpr std::string_view largeV3Q5FileName = "ggml-large-v3-q5_0.bin";
inline constexpr std::string_view turboFileName = "ggml-large-v3-turbo-q5_0.bin";
inline constexpr std::string_view turboF16FileName = "ggml-large-v3-turbo.bin";

// The smaller model: the one the availability reason names when none is installed.
struct Spec {
    std::string_view fileName;
    std::string_view label;
};
inline constexpr Spec turbo{turboFileName, "โมเดลถอดเสียงแบบเบา (574 MB)"};

// Model file names, best first, for a memory figure.
std::array<std::string_view, 4> preference(std::uint64_t memory);
// The first preferred file that exists in `folder`.
std::optional<std::filesystem::path> chosen(const std::filesystem::path& folder, std::uint64_t memory);

// The override when set, else "whisper" in "models" of the app's runtime.
std::filesystem::path modelsDir();
void setOverrideModelsDir(std::optional<std::filesystem::path> folder);

// The memory override when set, else the physical memory as the current
// performance mode plans it.
std::uint64_t physicalMemory();

} // namespace WhisperModels

namespace LocalSTTSetup {
void setOverrideMemoryBytes(std::optional<std::uint64_t> bytes);
std::optional<std::uint64_t> overrideMemoryBytes();
} // namespace LocalSTTSetup

} // namespace rediv
