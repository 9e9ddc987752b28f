#pragma once

#include <string>
#include <vector>

namespace rediv::GuardMode {

// The hook modes of the core: read the tool call on standard input, answer by
// exit status (0 allows, 2 blocks with the reason on standard error). A guard
// that fails in any way blocks: a crash, an uncaught exception or a fatal
// signal ends it with 2, never with another status that the agent would read
// as "go ahead".
int runWriteGuard(const std::vector<std::string>& args);
int runCommandGuard(const std::vector<std::string>& args);

} // namespace rediv::GuardMode
