#pragma once

#include <string>
#include <vector>

namespace rediv {

// What the agents' fence knows about provider keys.
class AgentExecutionPolicy final {
public:
    AgentExecutionPolicy() = delete;

    // The environment variables that hold provider keys: the eight provider
    // keys in declaration order, then "GOOGLE_API_KEY", "XI_API_KEY",
    // "ELEVEN_API_KEY".
    static const std::vector<std::string>& providerKeyNames();
};

} // namespace rediv
