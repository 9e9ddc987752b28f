#include "app/entry.h"

#include <csignal>

#include "app/flag_dispatch.h"
#include "platform/heap_settings.h"

namespace rediv {

void resetInheritedSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGCHLD, &action, nullptr);
    // A blocked SIGCHLD inherited through the mask is let through too.
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    ::pthread_sigmask(SIG_UNBLOCK, &child, nullptr);
}

// Nothing else runs before the dispatch: no log, no environment change, no
// handler, only the heap settings every mode's documents gain from. Each mode
// sets up what it needs.
int runEntry(const std::vector<std::string>& args) {
    resetInheritedSignals();
    keepLargeBlocksInHeap();
    if (const ModeRoute* route = FlagDispatch::match(args))
        return route->handler(args);
    return FlagDispatch::runDefaultRoad(args);
}

} // namespace rediv
