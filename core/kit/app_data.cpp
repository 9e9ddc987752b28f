#include "kit/app_data.h"

#include <mutex>

#include "kit/kit_vault.h"
#include "platform/environment_map.h"
#include "platform/file_util.h"
#include "runtime/app_resources.h"
#include "runtime/dev_log.h"

namespace rediv::AppData {

namespace fs = std::filesystem;

namespace {

// Data entries are texts and small tables.
constexpr std::size_t kEntryLimit = 16u << 20;

struct Shared {
    std::mutex lock;
    bool attempted = false;
    std::shared_ptr<const KitPack::Reader> reader;
    std::optional<fs::path> overrideFolder;
};

Shared& shared() {
    static Shared instance;
    return instance;
}

std::optional<fs::path> overrideFolder() {
    Shared& state = shared();
    std::lock_guard guard(state.lock);
    return state.overrideFolder;
}

std::optional<std::string> readEntry(const fs::path& file) {
    Result<std::string> bytes = readFileBytes(file, kEntryLimit);
    return bytes ? std::optional<std::string>(std::move(*bytes)) : std::nullopt;
}

bool isSafeEntry(std::string_view entry) {
    if (entry.empty() || entry.front() == '/')
        return false;
    for (const fs::path& part : fs::path(entry))
        if (part == "..")
            return false;
    return true;
}

} // namespace

std::shared_ptr<const KitPack::Reader> packReader() {
    Shared& state = shared();
    std::lock_guard guard(state.lock);
    if (state.attempted)
        return state.reader;
    state.attempted = true;
    const fs::path folder = KitVault::resourceFolder();
    if (folder.empty())
        return nullptr;
    const fs::path pack = folder / std::string(packName);
    if (!pathExistsOrIsLink(pack))
        return nullptr;
    Result<KitPack::Reader> reader = KitPack::Reader::open(pack);
    if (!reader) {
        DevLog::log(DevLog::Level::error, "appdata", "อ่าน AppData.mvpack ไม่ได้", reader.error().message);
        return nullptr;
    }
    state.reader = std::make_shared<const KitPack::Reader>(std::move(*reader));
    return state.reader;
}

fs::path folder() {
    if (std::optional<fs::path> chosen = overrideFolder())
        return *chosen;
    if (const fs::path shipped = appResourcesFolder() / "AppData"; !appResourcesFolder().empty() && isDirectory(shipped))
        return shipped;
    return sourceResourcesRoot() / "data";
}

void setOverrideFolder(std::optional<fs::path> folder) {
    Shared& state = shared();
    std::lock_guard guard(state.lock);
    state.overrideFolder = std::move(folder);
}

std::optional<std::string> lookup(std::string_view name, std::optional<std::string_view> envFile,
                                  std::optional<std::string_view> envDir) {
    if (!isSafeEntry(name))
        return std::nullopt;
    const EnvironmentMap environment = processEnvironment();
    if (envFile)
        if (auto file = environment.find(std::string(*envFile)); file != environment.end() && pathExists(file->second))
            if (std::optional<std::string> bytes = readEntry(file->second))
                return bytes;
    if (envDir) {
        if (auto dir = environment.find(std::string(*envDir)); dir != environment.end()) {
            const std::size_t slash = name.rfind('/');
            const std::string last(slash == std::string_view::npos ? name : name.substr(slash + 1));
            if (std::optional<std::string> bytes = readEntry(fs::path(dir->second) / last))
                return bytes;
        }
    }
    if (std::optional<fs::path> chosen = overrideFolder())
        return readEntry(*chosen / std::string(name));
    if (std::shared_ptr<const KitPack::Reader> reader = packReader(); reader && reader->contains(name)) {
        if (Result<std::string> bytes = reader->data(name))
            return std::move(*bytes);
        return std::nullopt;
    }
    return readEntry(folder() / std::string(name));
}

} // namespace rediv::AppData
