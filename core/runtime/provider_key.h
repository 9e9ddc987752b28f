#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// The outside services paid or searched with the user's own key. The raw
// value is both the environment variable and the secret-store name.
class ProviderKey {
public:
    enum Value { gemini, openRouter, xai, openAI, elevenLabs, klipy, pexels, pixabay };

    constexpr ProviderKey(Value value) : m_value(value) {}
    static constexpr std::array<Value, 8> allCases{gemini, openRouter, xai, openAI, elevenLabs, klipy, pexels, pixabay};
    // Exactly the eight raw values.
    static std::optional<ProviderKey> fromRawValue(std::string_view raw);

    constexpr Value value() const { return m_value; }
    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    std::string_view name() const;
    std::string_view purpose() const;
    std::string_view signupURL() const;
    // The environment variables that hold provider keys: the eight raw values
    // in declaration order, then "GOOGLE_API_KEY", "XI_API_KEY",
    // "ELEVEN_API_KEY".
    static const std::vector<std::string>& environmentNames();

    friend constexpr bool operator==(ProviderKey, ProviderKey) = default;

private:
    Value m_value;
};

} // namespace rediv
