#pragma once

#include <string_view>

namespace rediv {

// Songs fitted to a clip length are written into the project's
// "assets/music-fit" folder.
namespace MusicLoop {

// Whether the URL text (or plain path) names a file of that folder: its path
// contains "/assets/music-fit/".
bool isMade(std::string_view url);

} // namespace MusicLoop

} // namespace rediv
