#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/environment_map.h"
#include "runtime/provider_key.h"
#include "base/result.h"
#include "runtime/secret_store.h"

namespace rediv {

// A provider key's value and where it comes from: the shell environment, then
// the secret store, then the older key file ".env" of the kit, which is kept
// in step when keys are saved or removed.
class EnvFile {
public:
    enum class Source { keychain, file, shell, none };

    // The failures of a rewrite, as Errors whose message is the Thai text.
    struct WriteError {
        static Error unreadable(std::string_view detail);
        static Error unsafeValue();
    };
    static constexpr std::string_view notUTF8Detail = "ไม่ใช่ข้อความ UTF-8";

    // The kit root's ".env" / the given file; links in the path are resolved.
    static EnvFile forKitRoot(const std::filesystem::path& kitRoot,
                              std::shared_ptr<SecretStoring> store = SecretStore::shared());
    static EnvFile atPath(const std::filesystem::path& url,
                          std::shared_ptr<SecretStoring> store = SecretStore::shared());

    std::filesystem::path url;
    std::shared_ptr<SecretStoring> store;
    std::optional<bool> appOwnedOverride;
    std::function<EnvironmentMap()> environment;

    // ".env.orvexbak" beside the file.
    std::filesystem::path backupURL() const;

    std::optional<std::string> value(ProviderKey key, bool includeShell = true) const;
    Source source(ProviderKey key) const;
    bool environmentShadowsFile(ProviderKey key) const;
    // The first entry of the name whose value is not empty, as written.
    std::optional<std::string> fileValue(std::string_view name) const;

    // A pasted key trimmed; none when empty, longer than 4096 characters or
    // spread over lines.
    static std::optional<std::string> clean(std::string_view pasted);

    Result<void> set(ProviderKey key, std::string_view value) const;
    Result<void> remove(ProviderKey key) const;
    // The provider keys written in the file, first per name, quotes stripped.
    std::vector<std::pair<std::string, std::string>> savedFileKeys() const;
    Result<void> blankKeyLines(const std::set<std::string, std::less<>>& names, bool backupOnly = false) const;

    // Copies `source` to `backup` through an owner-only temporary copy.
    static Result<void> backup(const std::filesystem::path& source, const std::filesystem::path& backup);

    bool isAppOwned() const;

private:
    EnvFile() = default;

    Result<void> write(std::string_view name, const std::string& line) const;
    Result<void> replaceContents(const std::filesystem::path& target, std::vector<std::string> lines) const;
};

class EnvKeyMigration final {
public:
    EnvKeyMigration() = delete;

    // True when the file lies inside the app's data folder (`AppFolders::data`, physical paths).
    static bool isAppOwned(const std::filesystem::path& file, const std::filesystem::path& home);
    static bool isAppOwned(const std::filesystem::path& file);

    struct Outcome {
        std::vector<std::string> moved;
        std::vector<std::string> failed;
        std::vector<std::string> copiedOnly;
        std::optional<std::string> fileError;

        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    // Copies the key file's keys into the store; blanks them in an app-owned
    // file. Never fails: problems are in the outcome and the developer log.
    static Outcome run(const EnvFile& env, SecretStoring* store, std::optional<bool> appOwned = std::nullopt);
};

} // namespace rediv
