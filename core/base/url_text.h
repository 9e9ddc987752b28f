#pragma once

#include <string>
#include <string_view>

namespace rediv {

// URLs are kept as their absolute text ("file:///Users/a/b.mp4",
// "dizezov-gap://3"). These helpers read the parts the core needs without a
// full URL parser.
namespace URLText {

// A string a stored URL may be: not empty, no blanks or control characters.
bool isValid(std::string_view url);
// "file", "dizezov-gap", …; empty when the text has no scheme.
std::string scheme(std::string_view url);
// The percent-decoded path ("/Users/a/b.mp4"); the text itself without a scheme.
std::string path(std::string_view url);
// The last component of the path, without a trailing slash ("b.mp4").
std::string lastPathComponent(std::string_view url);
// A file name without its extension ("IMG_0001.MOV" -> "IMG_0001"; ".env" stays).
std::string deletingPathExtension(std::string_view name);
// The file URL of an absolute path, percent-encoding what a URL may not hold.
std::string fileURL(std::string_view path);

} // namespace URLText

} // namespace rediv
