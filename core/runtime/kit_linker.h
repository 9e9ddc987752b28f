#pragma once

#include <filesystem>
#include <string>

namespace rediv {

// How the kit's folders sit on disk behind links.
class KitLinker final {
public:
    KitLinker() = delete;

    // The physical path of a location: standardised, the nearest existing
    // ancestor with its links resolved, the missing tail appended again. Two
    // places are the same when these texts are equal. Never fails.
    static std::string physical(const std::filesystem::path& location);

    // The folder that physically holds the kit's ".agents": the parent of the
    // link's target when kit/.agents (or else an existing kit/CLAUDE.md) is a
    // link, otherwise the kit folder itself. Never fails.
    static std::filesystem::path vendorRoot(const std::filesystem::path& kitRoot);
};

// "/a/./b/../c/" → "/a/c": "." and ".." removed lexically, no trailing "/".
std::filesystem::path standardizedPath(const std::filesystem::path& path);

} // namespace rediv
