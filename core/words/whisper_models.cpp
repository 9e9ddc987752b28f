#include "words/whisper_models.h"

#include <mutex>

#include "platform/file_util.h"
#include "runtime/app_runtime.h"
#include "runtime/performance_mode.h"

namespace rediv {
namespace fs = std::filesystem;

namespace {
std::mutex gLock;
std::optional<fs::path> gModelsDir;
std::optional<std::uint64_t> gMemory;
} // namespace

std::array<std::string_view, 4> WhisperModels::preference(std::uint64_t memory) {
    if (memory > eightGiB)
        return {largeV3FileName, largeV3Q5FileName, turboFileName, turboF16FileName};
    return {largeV3Q5FileName, turboFileName, turboF16FileName, largeV3FileName};
}

std::optional<fs::path> WhisperModels::chosen(const fs::path& folder, std::uint64_t memory) {
    for (std::string_view name : preference(memory)) {
        const fs::path file = folder / std::string(name);
        if (pathExists(file))
            return file;
    }
    return std::nullopt;
}

fs::path WhisperModels::modelsDir() {
    {
        std::lock_guard lock(gLock);
        if (gModelsDir)
            return *gModelsDir;
    }
    return AppRuntime::current().whisperModels();
}

void WhisperModels::setOverrideModelsDir(std::optional<fs::path> folder) {
    std::lock_guard lock(gLock);
    gModelsDir = std::move(folder);
}

std::uint64_t WhisperModels::physicalMemory() {
    if (std::optional<std::uint64_t> forced = LocalSTTSetup::overrideMemoryBytes())
        return *forced;
    return PerformanceMode::current().plannedMemory(physicalMemoryBytes());
}

void LocalSTTSetup::setOverrideMemoryBytes(std::optional<std::uint64_t> bytes) {
    std::lock_guard lock(gLock);
    gMemory = bytes;
}

std::optional<std::uint64_t> LocalSTTSetup::overrideMemoryBytes() {
    std::lock_guard lock(gLock);
    return gMemory;
}

} // namespace rediv
