#include "app/entry.h"

#include <cstdio>
#include <span>

#include "app/version_mode.h"

namespace rediv {

int runEntry(const std::vector<std::string>& args) {
    if (args.size() >= 2 && args[1] == "--version") {
        const std::string text = BuildCommit::versionOutput(std::span(args));
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return 0;
    }
    std::fprintf(stderr, "rediv-core: this build has no mode for these arguments yet\n");
    return 2;
}

} // namespace rediv
