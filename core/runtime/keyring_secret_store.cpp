#include "runtime/secret_store.h"

#include <libsecret/secret.h>

namespace rediv {

namespace {

const SecretSchema* schema() {
    static const SecretSchema instance = {
        "th.dizezov.keys",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {
            {"target", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"username", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &instance;
}

// Bytes as UTF-8 text, every invalid sequence replaced by U+FFFD.
std::string validUTF8(const char* bytes, gsize size) {
    gchar* valid = g_utf8_make_valid(bytes, static_cast<gssize>(size));
    std::string text(valid);
    g_free(valid);
    return text;
}

std::optional<std::string> lookup(const std::string& target) {
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(schema(), nullptr, &error, "target", target.c_str(),
                                                            nullptr);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    if (!value)
        return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    std::string text = bytes && length > 0 ? validUTF8(bytes, length) : std::string();
    secret_value_unref(value);
    return text;
}

bool nameHasOwner(GDBusConnection* bus, const char* name) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (!reply) {
        g_error_free(error);
        return false;
    }
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

} // namespace

std::string KeyringSecretStore::targetName(std::string_view name) {
    return std::string(service) + "/" + std::string(name);
}

namespace {

constexpr const char* kServiceName = "org.freedesktop.secrets";

bool askBus() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_error_free(error);
        return false;
    }
    bool available = nameHasOwner(bus, kServiceName);
    g_object_unref(bus);
    return available;
}

} // namespace

// Only a running service counts: one the bus would start on demand may come
// up locked with nobody to unlock it, and every save would then fail.
bool KeyringSecretStore::serviceAvailable() { return askBus(); }

std::optional<std::string> KeyringSecretStore::get(std::string_view name) {
    {
        std::lock_guard guard(m_lock);
        if (auto cached = m_cache.find(name); cached != m_cache.end())
            return cached->second;
    }
    std::optional<std::string> value = lookup(targetName(name));
    std::lock_guard guard(m_lock);
    m_cache[std::string(name)] = value;
    return value;
}

Result<void> KeyringSecretStore::set(std::string_view name, std::string_view value) {
    // The keyring takes C texts: a NUL would cut the value short.
    if (value.find('\0') != std::string_view::npos)
        return SecretStoreError::readBackMismatch();
    std::string target = targetName(name);
    std::string user(name);
    std::string text(value);
    GError* error = nullptr;
    gboolean stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, target.c_str(), text.c_str(),
                                                 nullptr, &error, "target", target.c_str(), "username",
                                                 user.c_str(), nullptr);
    if (!stored) {
        std::int32_t code = error ? error->code : -1;
        if (error)
            g_error_free(error);
        return SecretStoreError::keychain(code);
    }
    // Read back from the keyring itself, not the cache, and compare whole.
    std::optional<std::string> readBack = lookup(target);
    {
        std::lock_guard guard(m_lock);
        m_cache[user] = readBack;
    }
    if (!readBack || *readBack != text)
        return SecretStoreError::readBackMismatch();
    SecretStore::bump();
    return {};
}

Result<void> KeyringSecretStore::remove(std::string_view name) {
    std::string target = targetName(name);
    GError* error = nullptr;
    // FALSE without an error means there was nothing to remove.
    secret_password_clear_sync(schema(), nullptr, &error, "target", target.c_str(), nullptr);
    if (error) {
        std::int32_t code = error->code;
        g_error_free(error);
        return SecretStoreError::keychain(code);
    }
    {
        std::lock_guard guard(m_lock);
        m_cache[std::string(name)] = std::nullopt;
    }
    SecretStore::bump();
    return {};
}

} // namespace rediv
