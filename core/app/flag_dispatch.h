#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// The mode table of `rediv-core`: the argument list is matched against it in
// order, the first matching row's handler gets the whole list (entry 0
// included) and decides the exit status. A flag matches only exactly: case
// matters, no prefix, no "=value".
using ModeHandler = int (*)(const std::vector<std::string>& args);

struct ModeRoute {
    enum class Test {
        firstArgument, // entry 1 equals the flag
        anywhere,      // some entry, entry 0 included, equals the flag
    };
    std::string_view flag;
    Test test;
    std::string_view handlerName; // the handler that owns the mode, for diagnostics
    ModeHandler handler;
};

namespace FlagDispatch {

const std::vector<ModeRoute>& routes();
// The first row that matches, or none: then the MCP server is the road.
const ModeRoute* match(const std::vector<std::string>& args);

// The default road (no flag matched) and the agents' asset server road.
int runDefaultRoad(const std::vector<std::string>& args);
int runAssetRoad(const std::vector<std::string>& args);

} // namespace FlagDispatch
} // namespace rediv
