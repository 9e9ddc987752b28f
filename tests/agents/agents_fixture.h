#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace rediv::test {

// The lines of a recorded agent stream in tests/fixtures/agents/recordings.
inline std::vector<std::string> recording(const std::string& name) {
    std::ifstream in(sourceDir() / "tests/fixtures/agents/recordings" / name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace rediv::test
