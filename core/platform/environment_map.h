#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rediv {

// A process environment as a map from variable name to value.
using EnvironmentMap = std::map<std::string, std::string>;

// The environment of this process, read now.
EnvironmentMap processEnvironment();

// The variable's value when it is present and not empty.
std::optional<std::string> nonEmptyValue(const EnvironmentMap& environment, std::string_view name);

} // namespace rediv
