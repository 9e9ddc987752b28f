#include "runtime/env_file.h"

#include <algorithm>

#include "runtime/dev_log.h"

namespace rediv {

namespace {

std::string joined(const std::vector<std::string>& names, std::string_view separator) {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty())
            text += separator;
        text += name;
    }
    return text;
}

// Keys that the store already holds (and that did not just fail) leave the
// backup too, whatever happened before.
void blankStoredKeysInBackup(const EnvFile& env, SecretStoring* store, const std::vector<std::string>& failed) {
    std::set<std::string, std::less<>> names;
    for (const std::string& name : ProviderKey::environmentNames()) {
        auto value = store->get(name);
        if (!value || value->empty())
            continue;
        if (std::find(failed.begin(), failed.end(), name) != failed.end())
            continue;
        names.insert(name);
    }
    if (!names.empty())
        (void)env.blankKeyLines(names, true);
}

} // namespace

EnvKeyMigration::Outcome EnvKeyMigration::run(const EnvFile& env, SecretStoring* store, std::optional<bool> appOwned) {
    Outcome outcome;
    if (!store)
        return outcome;
    const bool owned = appOwned ? *appOwned : env.isAppOwned();

    std::vector<std::string> stored;
    std::vector<std::string> failed;
    for (const auto& [name, value] : env.savedFileKeys()) {
        // A value the store could not hold as it is stays in the file.
        Result<void> result = EnvFile::WriteError::unusableCharacters();
        if (EnvFile::holdsOnlyKeyCharacters(value))
            result = store->set(name, value);
        if (result) {
            auto readBack = store->get(name);
            if (!readBack || *readBack != value)
                result = SecretStoreError::readBackMismatch();
        }
        if (!result) {
            failed.push_back(name);
            DevLog::log(DevLog::Level::warn, "keys", "ย้ายคีย์เข้า Keychain ไม่ได้ — คีย์ยังอยู่ใน .env",
                        name + " · " + result.error().message);
            continue;
        }
        stored.push_back(name);
    }

    if (!owned) {
        outcome.copiedOnly = stored;
        outcome.failed = failed;
        return outcome;
    }
    outcome.failed = failed;
    if (!stored.empty()) {
        Result<void> blanked = env.blankKeyLines(std::set<std::string, std::less<>>(stored.begin(), stored.end()));
        if (blanked) {
            outcome.moved = stored;
            DevLog::log(DevLog::Level::info, "keys", "ย้ายคีย์เข้า Keychain", joined(stored, ", "));
        } else {
            outcome.fileError = blanked.error().message;
            DevLog::log(DevLog::Level::warn, "keys", "คีย์อยู่ใน Keychain แล้ว แต่ลบออกจาก .env ไม่ได้",
                        blanked.error().message);
        }
    }
    blankStoredKeysInBackup(env, store, failed);
    return outcome;
}

} // namespace rediv
