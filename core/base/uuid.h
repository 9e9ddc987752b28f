#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rediv {

// A 128-bit identifier. Written as 36 upper-case characters
// ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"); read in any letter case.
struct UUID {
    std::array<std::uint8_t, 16> bytes{};

    // A fresh random (version 4) identifier.
    static UUID random();
    // Only the 8-4-4-4-12 hexadecimal form; anything else gives nothing.
    static std::optional<UUID> parse(std::string_view text);

    std::string uuidString() const;
    // The same text without a heap allocation.
    std::array<char, 36> uuidChars() const;

    friend bool operator==(const UUID&, const UUID&) = default;
    friend auto operator<=>(const UUID&, const UUID&) = default;
};

} // namespace rediv

template <> struct std::hash<rediv::UUID> {
    std::size_t operator()(const rediv::UUID& id) const noexcept {
        std::size_t h = 0;
        for (std::uint8_t b : id.bytes)
            h = h * 131 + b;
        return h;
    }
};
