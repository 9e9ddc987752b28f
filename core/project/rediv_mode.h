#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_coding.h"

namespace rediv {

// How a project is edited; stored as its identifier.
enum class RedivMode { aiFull, aiMulti, manual };

inline constexpr std::array<RedivMode, 3> allRedivModes{RedivMode::aiFull, RedivMode::aiMulti, RedivMode::manual};

// The identifier ("aiFull"); the exact text, letter case included, reads back.
std::string_view redivModeID(RedivMode mode);
std::optional<RedivMode> redivModeFromID(std::string_view id);
std::string_view redivModeTitle(RedivMode mode);
std::string_view redivModeDetail(RedivMode mode);
std::string_view redivModeSymbol(RedivMode mode);

template <> struct JSONCoding<RedivMode> {
    static std::string typeName() { return "RedivMode"; }
    static Result<RedivMode> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(RedivMode mode) { return redivModeID(mode); }
    static std::string describe(RedivMode mode) { return std::string(redivModeID(mode)); }
};

} // namespace rediv
