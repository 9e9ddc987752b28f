#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// Hands things to the desktop: opens a file, folder or web address with the
// user's chosen program, and starts a program in a terminal window the user
// can see and type into.
namespace SystemOpen {

inline constexpr const char* appLabel = "Dizezov";

// A web address as it is; a file path as its file URL (percent-escaped).
// True when the desktop's opener (xdg-open, started without a shell) accepted it.
bool open(std::string_view urlOrPath);
// The file URL of an absolute path.
std::string fileURL(std::string_view path);
// Starts `program` (a full path, or a name in the working folder; the search
// path is not used) in a new terminal window through x-terminal-emulator.
// True when the terminal started; the window is not tracked or awaited.
bool newConsole(const std::string& program, const std::vector<std::string>& arguments);
// Windows command-line quoting of one argument (as Windows programs split it).
std::string quoteArgument(std::string_view argument);

} // namespace SystemOpen

} // namespace rediv
