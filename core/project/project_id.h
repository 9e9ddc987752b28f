#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "project/project_date.h"

namespace rediv {

// Project identifiers: the names of the project folders.
namespace ProjectID {

// Non-empty, no "/" or "\", not beginning with "." (so neither "." nor "..").
bool isValid(std::string_view id);

// The folder of an id that came from outside (tool arguments, requests):
// the id must be valid, free of NUL and other control characters, and its
// folder must resolve (links followed) to a direct child of `projectsDir`.
// The folder need not exist yet.
Result<std::filesystem::path> resolve(const std::filesystem::path& projectsDir, std::string_view id);

// "rediv-yyyyMMdd-HHmmss-xxxx": local time and four random lower-case hex digits.
std::string newID(ProjectDate now);

// "rediv-" and the first 10 hex digits of SHA-256 over the sorted
// "<file name>:<size>" keys joined by "|": the same clips give the same id
// whatever their order or folder; a clip that cannot be read counts size 0.
std::string forClips(const std::vector<std::string>& clipPaths);

} // namespace ProjectID

} // namespace rediv
