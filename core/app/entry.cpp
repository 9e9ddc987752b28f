#include "app/entry.h"

#include "app/flag_dispatch.h"

namespace rediv {

// Nothing runs before the dispatch: no log, no environment change, no
// handler. Each mode sets up what it needs.
int runEntry(const std::vector<std::string>& args) {
    if (const ModeRoute* route = FlagDispatch::match(args))
        return route->handler(args);
    return FlagDispatch::runDefaultRoad(args);
}

} // namespace rediv
