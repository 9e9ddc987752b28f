#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// The command-line tools that build a pack from folders and files and patch
// named entries of an existing one; each reads its output back before it
// reports success. Status 0 success, 1 failure, 64 usage error.
namespace KitPackCLI {

inline constexpr std::string_view flag = "--kitpack-build";
inline constexpr std::string_view patchFlag = "--kitpack-patch";

// --kitpack-build <out> <version> <name>=<dir|file> …
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// --kitpack-patch <in> <out> <name>=<file> …
int patch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace KitPackCLI
} // namespace rediv
