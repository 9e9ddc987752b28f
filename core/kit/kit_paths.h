#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// The components of a relative kit path split at "/", empty ones dropped
// ("a//b/" gives a, b).
std::vector<std::string> relativeComponents(std::string_view path);
// Not empty, not starting with "/", and no component "..": a path that stays
// below the folder it is joined to.
bool isSafeRelativePath(std::string_view path);

} // namespace rediv
