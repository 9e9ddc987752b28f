#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json_value.h"

namespace rediv {

// A time as the agents' files hold one: a JSON number (never a Boolean) or a
// text holding a decimal number (exponent allowed) between spaces and tabs.
// Infinite and not-a-number values are unreadable.
std::optional<double> looseNumber(const JSONValue& value);
std::optional<double> looseNumber(const JSONValue* value);
// The text form alone.
std::optional<double> decimalText(std::string_view text);
// An object's member when it is a text that is not empty.
std::optional<std::string> nonEmptyText(const JSONValue& object, std::string_view key);

} // namespace rediv
