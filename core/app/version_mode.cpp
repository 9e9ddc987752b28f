#include "app/version_mode.h"

#include <algorithm>

namespace rediv::BuildCommit {

Stamp stamp() {
    // Linux executables carry no bundle information.
    return Stamp::resolve(nullptr, kBuildVersion, kBuildNumber, kBuildCommit, kBuildTime);
}

std::string versionOutput(std::span<const std::string> args) {
    const Stamp current = stamp();
    const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
    if (!json)
        return current.line() + "\n";
    // Every member is text or a boolean, so writing cannot fail.
    return writeJSON(current.json()).valueOr("{}") + "\n";
}

} // namespace rediv::BuildCommit
