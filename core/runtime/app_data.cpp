#include "runtime/app_data.h"

#include <cstdlib>
#include <mutex>

#include "platform/file_util.h"
#include "runtime/app_resources.h"

namespace rediv {
namespace fs = std::filesystem;

namespace {

// Data entries are texts and small tables.
constexpr std::size_t kEntryLimit = 16u << 20;

std::mutex gLock;
std::optional<fs::path> gOverride;

std::optional<std::string> readEntry(const fs::path& file) {
    Result<std::string> bytes = readFileBytes(file, kEntryLimit);
    return bytes ? std::optional<std::string>(std::move(*bytes)) : std::nullopt;
}

bool isSafeEntry(std::string_view entry) {
    if (entry.empty() || entry.front() == '/')
        return false;
    for (const fs::path& part : fs::path(entry)) {
        if (part == "..")
            return false;
    }
    return true;
}

std::optional<std::string> variable(std::optional<std::string_view> name) {
    if (!name)
        return std::nullopt;
    const char* value = std::getenv(std::string(*name).c_str());
    return value && *value ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

fs::path AppData::folder() {
    {
        std::lock_guard lock(gLock);
        if (gOverride)
            return *gOverride;
    }
    if (const fs::path shipped = appResourcesFolder() / "AppData"; !appResourcesFolder().empty() && isDirectory(shipped))
        return shipped;
    return sourceResourcesRoot() / "data";
}

void AppData::setOverrideFolder(std::optional<fs::path> folder) {
    std::lock_guard lock(gLock);
    gOverride = std::move(folder);
}

std::optional<std::string> AppData::lookup(std::string_view entry, std::optional<std::string_view> fileVar,
                                           std::optional<std::string_view> folderVar) {
    if (!isSafeEntry(entry))
        return std::nullopt;
    if (std::optional<std::string> file = variable(fileVar))
        return readEntry(*file);
    if (std::optional<std::string> dir = variable(folderVar))
        return readEntry(fs::path(*dir) / fs::path(entry).filename());
    return readEntry(folder() / std::string(entry));
}

} // namespace rediv
