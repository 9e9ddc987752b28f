#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// The operating-system family a piece of code works for, with the small
// answers that differ between them. Code that behaves per platform takes one
// as a parameter so every family can be exercised; `current()` is the one the
// program runs on.
class HostPlatform {
public:
    enum Value { macOS, windows, linux };

    constexpr HostPlatform(Value value) : m_value(value) {}

    static HostPlatform current() { return linux; }
    // Exactly "macOS", "windows" or "linux" (case matters).
    static std::optional<HostPlatform> fromRawValue(std::string_view raw);
    static const std::array<HostPlatform, 3>& allCases();

    Value value() const { return m_value; }
    std::string_view rawValue() const;

    // The per-user application-data folder under `home`.
    std::filesystem::path appDataBase(const std::filesystem::path& home) const;
    std::filesystem::path venvPython(const std::filesystem::path& venv) const;
    std::string_view pathListSeparator() const;
    std::string_view executableSuffix() const;
    // Names to try, in order, when looking for a Python interpreter.
    std::vector<std::string> pythonCandidates() const;
    std::filesystem::path claudeDesktopConfig(const std::filesystem::path& home) const;

    friend bool operator==(HostPlatform, HostPlatform) = default;

private:
    Value m_value;
};

} // namespace rediv
