#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment_map.h"
#include "platform/provider_key_scope.h"
#include "base/result.h"

namespace rediv {

// The failures of a secret store, as Errors whose message is the Thai text.
namespace SecretStoreError {
Error keychain(std::int32_t code);
Error readBackMismatch();
} // namespace SecretStoreError

// A store of named text secrets. Values are kept exactly as given.
class SecretStoring {
public:
    virtual ~SecretStoring() = default;
    virtual std::optional<std::string> get(std::string_view name) = 0;
    virtual Result<void> set(std::string_view name, std::string_view value) = 0;
    // Removing a name that is not there succeeds.
    virtual Result<void> remove(std::string_view name) = 0;
};

// The user's keys in the system keyring (the Secret Service): one item per
// name, labelled "th.dizezov.keys/" + name, with the attributes "target"
// (that label) and "username" (the name). Answers are cached per instance;
// the keyring calls run outside the cache's lock.
class KeyringSecretStore final : public SecretStoring {
public:
    static constexpr std::string_view service = "th.dizezov.keys";

    KeyringSecretStore() = default;

    // Whether a Secret Service is running on the session bus now.
    static bool serviceAvailable();
    static std::string targetName(std::string_view name);

    std::optional<std::string> get(std::string_view name) override;
    Result<void> set(std::string_view name, std::string_view value) override;
    Result<void> remove(std::string_view name) override;

private:
    std::mutex m_lock;
    std::map<std::string, std::optional<std::string>, std::less<>> m_cache;
};

// A store in memory for tests and for callers that must not touch the keyring.
class InMemorySecretStore final : public SecretStoring {
public:
    explicit InMemorySecretStore(std::map<std::string, std::string, std::less<>> values = {},
                                 std::set<std::string, std::less<>> failing = {});

    std::optional<std::string> get(std::string_view name) override;
    Result<void> set(std::string_view name, std::string_view value) override;
    Result<void> remove(std::string_view name) override;

    std::map<std::string, std::string, std::less<>> all();
    void setFailing(std::set<std::string, std::less<>> names);
    void setCorrupting(std::set<std::string, std::less<>> names);

private:
    std::mutex m_lock;
    std::map<std::string, std::string, std::less<>> m_values;
    std::set<std::string, std::less<>> m_failing;
    std::set<std::string, std::less<>> m_corrupting;
};

// The process-wide store and the rules for handing keys to children.
class SecretStore final {
public:
    SecretStore() = delete;

    // Created on first read with makeDefault(); may be none.
    static std::shared_ptr<SecretStoring> shared();
    static void setShared(std::shared_ptr<SecretStoring> store);
    // The keyring store for a program named rediv-core when a Secret Service
    // is reachable; none otherwise (the callers then use the key file).
    static std::shared_ptr<SecretStoring> makeDefault();
    // The program's file name without extension, lower-cased, is "rediv-core".
    static bool isCoreProgram(std::string_view argument0);

    static std::uint64_t revision();
    static void bump();

    static const std::vector<std::string>& names();
    static const std::vector<std::string>& freeStockNames();

    // The non-empty stored values of the scope's names.
    static EnvironmentMap childEnvironment(ProviderKeyScope scope, SecretStoring* store);
    // Adds those values where the child's environment has no non-blank value.
    static void inject(ProviderKeyScope scope, EnvironmentMap& environment, SecretStoring* store);
};

} // namespace rediv
