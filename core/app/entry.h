#pragma once

#include <string>
#include <vector>

namespace rediv {

// Picks the mode from the arguments (argument 0 is the program) and runs it;
// gives the process's exit status.
int runEntry(const std::vector<std::string>& args);

// Puts back the default handling of the signals whose inherited state would
// change what the process runner reads: a parent that ignores SIGCHLD (the
// setting survives exec) makes the kernel reap our children itself, so every
// child would read as exited with 0. Done first, before any mode runs.
void resetInheritedSignals();

} // namespace rediv
