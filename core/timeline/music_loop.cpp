#include "timeline/music_loop.h"

#include "base/url.h"

namespace rediv {

bool MusicLoop::isMade(std::string_view url) {
    return URL{std::string(url)}.path().find("/assets/music-fit/") != std::string::npos;
}

} // namespace rediv
