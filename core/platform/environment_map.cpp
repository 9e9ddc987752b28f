#include "platform/environment_map.h"

#include <cstring>

extern char** environ;

namespace rediv {

EnvironmentMap processEnvironment() {
    EnvironmentMap map;
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (!equals)
            continue;
        map.emplace(std::string(*entry, static_cast<std::size_t>(equals - *entry)), std::string(equals + 1));
    }
    return map;
}

std::optional<std::string> nonEmptyValue(const EnvironmentMap& environment, std::string_view name) {
    auto found = environment.find(std::string(name));
    if (found == environment.end() || found->second.empty())
        return std::nullopt;
    return found->second;
}

} // namespace rediv
