#pragma once

#include <string>
#include <vector>

namespace rediv {

// Picks the mode from the arguments (argument 0 is the program) and runs it;
// gives the process's exit status.
int runEntry(const std::vector<std::string>& args);

} // namespace rediv
