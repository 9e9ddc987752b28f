#pragma once

#include <span>
#include <string>

#include "runtime/build_commit.h"

namespace rediv {

// Written into the program when it is built (see cmake/build_stamp.cmake).
extern const char* const kBuildVersion;
extern const char* const kBuildNumber;
extern const char* const kBuildCommit;
extern const char* const kBuildTime;

namespace BuildCommit {

// The identity of the running program.
Stamp stamp();

// The text `--version` prints: the JSON object when any argument, the first
// included, is "--json"; otherwise the line.
std::string versionOutput(std::span<const std::string> args);

} // namespace BuildCommit
} // namespace rediv
