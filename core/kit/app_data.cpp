#include "kit/app_data.h"

#include <mutex>

#include "kit/kit_vault.h"
#include "platform/environment_map.h"
#include "platform/file_util.h"
#include "runtime/dev_log.h"

namespace rediv::AppData {

namespace fs = std::filesystem;

namespace {

struct Shared {
    std::mutex lock;
    bool attempted = false;
    std::shared_ptr<const KitPack::Reader> reader;
};

Shared& shared() {
    static Shared instance;
    return instance;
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

std::optional<std::string> lookup(std::string_view name, std::optional<std::string_view> envFile,
                                  std::optional<std::string_view> envDir) {
    const EnvironmentMap environment = processEnvironment();
    if (envFile)
        if (auto file = environment.find(std::string(*envFile)); file != environment.end() && pathExists(file->second))
            if (Result<std::string> bytes = readFileBytes(file->second); bytes)
                return std::move(*bytes);
    if (envDir) {
        if (auto dir = environment.find(std::string(*envDir)); dir != environment.end()) {
            const std::size_t slash = name.rfind('/');
            const std::string last(slash == std::string_view::npos ? name : name.substr(slash + 1));
            if (Result<std::string> bytes = readFileBytes(fs::path(dir->second) / last); bytes)
                return std::move(*bytes);
        }
    }
    std::shared_ptr<const KitPack::Reader> reader = packReader();
    if (!reader || !reader->contains(name))
        return std::nullopt;
    Result<std::string> bytes = reader->data(name);
    if (!bytes)
        return std::nullopt;
    return std::move(*bytes);
}

} // namespace rediv::AppData
