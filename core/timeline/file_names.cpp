#include "timeline/file_names.h"

#include "base/url.h"

namespace rediv {

std::string deletingPathExtension(std::string_view name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::string(name);
    return std::string(name.substr(0, dot));
}

std::string stemOf(std::string_view url) { return deletingPathExtension(URL{std::string(url)}.lastPathComponent()); }

} // namespace rediv
