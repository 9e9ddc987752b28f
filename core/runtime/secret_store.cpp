#include "runtime/secret_store.h"

#include <algorithm>
#include <filesystem>

#include "platform/file_util.h"
#include "runtime/kit_migration.h"
#include "runtime/provider_key.h"

namespace rediv {

Error SecretStoreError::keychain(std::int32_t code) {
    return Error::io("บันทึกลง Keychain ไม่ได้ (รหัส " + std::to_string(code) + ")");
}

Error SecretStoreError::readBackMismatch() { return Error::io("บันทึกลง Keychain แล้วอ่านกลับไม่ตรง"); }

InMemorySecretStore::InMemorySecretStore(std::map<std::string, std::string, std::less<>> values,
                                         std::set<std::string, std::less<>> failing)
    : m_values(std::move(values)), m_failing(std::move(failing)) {}

std::optional<std::string> InMemorySecretStore::get(std::string_view name) {
    std::lock_guard guard(m_lock);
    auto found = m_values.find(name);
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

Result<void> InMemorySecretStore::set(std::string_view name, std::string_view value) {
    {
        std::lock_guard guard(m_lock);
        if (m_failing.contains(name))
            return SecretStoreError::keychain(-25308);
        std::string stored(value);
        if (m_corrupting.contains(name))
            stored += 'x';
        m_values[std::string(name)] = std::move(stored);
    }
    SecretStore::bump();
    return {};
}

Result<void> InMemorySecretStore::remove(std::string_view name) {
    {
        std::lock_guard guard(m_lock);
        if (auto found = m_values.find(name); found != m_values.end())
            m_values.erase(found);
    }
    SecretStore::bump();
    return {};
}

std::map<std::string, std::string, std::less<>> InMemorySecretStore::all() {
    std::lock_guard guard(m_lock);
    return m_values;
}

void InMemorySecretStore::setFailing(std::set<std::string, std::less<>> names) {
    std::lock_guard guard(m_lock);
    m_failing = std::move(names);
}

void InMemorySecretStore::setCorrupting(std::set<std::string, std::less<>> names) {
    std::lock_guard guard(m_lock);
    m_corrupting = std::move(names);
}

namespace {

struct SharedState {
    std::mutex lock;
    bool made = false;
    std::shared_ptr<SecretStoring> store;
    std::uint64_t revision = 0;
};

SharedState& state() {
    static SharedState instance;
    return instance;
}

} // namespace

std::shared_ptr<SecretStoring> SecretStore::shared() {
    SharedState& s = state();
    std::lock_guard guard(s.lock);
    if (!s.made) {
        s.store = makeDefault();
        s.made = true;
    }
    return s.store;
}

void SecretStore::setShared(std::shared_ptr<SecretStoring> store) {
    SharedState& s = state();
    std::lock_guard guard(s.lock);
    s.store = std::move(store);
    s.made = true;
    ++s.revision;
}

bool SecretStore::isCoreProgram(std::string_view argument0) {
    std::string stem = std::filesystem::path(argument0).stem().string();
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return stem == "rediv-core";
}

std::shared_ptr<SecretStoring> SecretStore::makeDefault() {
    std::vector<std::string> arguments = processArguments();
    if (!isCoreProgram(arguments.empty() ? std::string() : arguments.front()))
        return nullptr;
    // Without a Secret Service there is no keyring: the key file serves, owner-only.
    if (!KeyringSecretStore::serviceAvailable())
        return nullptr;
    return std::make_shared<KeyringSecretStore>();
}

std::uint64_t SecretStore::revision() {
    SharedState& s = state();
    std::lock_guard guard(s.lock);
    return s.revision;
}

void SecretStore::bump() {
    SharedState& s = state();
    std::lock_guard guard(s.lock);
    ++s.revision;
}

const std::vector<std::string>& SecretStore::names() { return ProviderKey::environmentNames(); }

const std::vector<std::string>& SecretStore::freeStockNames() {
    static const std::vector<std::string> names{"PEXELS_API_KEY", "PIXABAY_API_KEY", "KLIPY_API_KEY"};
    return names;
}

EnvironmentMap SecretStore::childEnvironment(ProviderKeyScope scope, SecretStoring* store) {
    EnvironmentMap keys;
    if (scope == ProviderKeyScope::none || !store)
        return keys;
    const std::vector<std::string>& candidates = scope == ProviderKeyScope::freeStock ? freeStockNames() : names();
    for (const std::string& name : candidates) {
        auto value = store->get(name);
        if (value && !value->empty())
            keys[name] = *value;
    }
    return keys;
}

void SecretStore::inject(ProviderKeyScope scope, EnvironmentMap& environment, SecretStoring* store) {
    for (auto& [name, value] : childEnvironment(scope, store)) {
        auto present = environment.find(name);
        if (present != environment.end() && !trimBlanks(present->second).empty())
            continue;
        environment[name] = value;
    }
}

} // namespace rediv
