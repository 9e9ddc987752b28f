#pragma once

#include <filesystem>

namespace rediv {

// Where the data files that ship beside the program are found: the program's
// own resource folder, and in a development build the source tree's.

// "Resources" beside the running program (empty when the program's folder
// cannot be read).
std::filesystem::path appResourcesFolder();
// The source tree's kit folder of the checkout this program was built from;
// its "Resources" folder stands in for the app's in a development build.
std::filesystem::path sourceResourcesRoot();

} // namespace rediv
