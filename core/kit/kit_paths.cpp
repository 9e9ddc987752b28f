#include "kit/kit_paths.h"

#include <algorithm>

namespace rediv {

std::vector<std::string> relativeComponents(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (!part.empty())
            parts.emplace_back(part);
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

bool isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/')
        return false;
    const std::vector<std::string> parts = relativeComponents(path);
    return std::find(parts.begin(), parts.end(), "..") == parts.end();
}

} // namespace rediv
