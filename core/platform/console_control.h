#pragma once

#include <functional>

namespace rediv {

// What happens when the terminal or the session ends us (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT): the signal handler only writes the signal's number into a
// pipe; a watcher thread then kills the trees of every registered child,
// runs the release hooks, and ends the process by the signal's default
// action, so our parent sees how we ended.
namespace ConsoleControl {

// Installs the handlers and the watcher once per process; later calls only
// add their hook. A hook runs at most once, on the watcher thread.
void install(std::function<void()> releaseHook = {});

} // namespace ConsoleControl
} // namespace rediv
