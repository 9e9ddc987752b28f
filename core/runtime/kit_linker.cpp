#include "runtime/kit_linker.h"

#include <cstdlib>
#include <optional>

#include "platform/file_links.h"

namespace rediv {

namespace fs = std::filesystem;

fs::path standardizedPath(const fs::path& path) {
    if (path.empty())
        return path;
    fs::path normal = path.lexically_normal();
    std::string text = normal.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::string KitLinker::physical(const fs::path& location) {
    fs::path standard = standardizedPath(location);
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(standard, ec);
    if (ec)
        return standard.string();
    return standardizedPath(resolved).string();
}

namespace {

// The parent folder of a link's target, the target read relative to the link's
// own folder. A link is a symbolic link or a copy the platform layer recorded
// in its link record where no link could be made.
std::optional<fs::path> parentOfLinkTarget(const fs::path& link) {
    std::optional<std::string> destination = FileLinks::destination(link);
    if (!destination)
        return std::nullopt;
    fs::path target = *destination;
    if (target.is_relative())
        target = link.parent_path() / target;
    return standardizedPath(target).parent_path();
}

} // namespace

fs::path KitLinker::vendorRoot(const fs::path& kitRoot) {
    if (auto parent = parentOfLinkTarget(kitRoot / ".agents"))
        return *parent;
    std::error_code ec;
    fs::path claude = kitRoot / "CLAUDE.md";
    if (fs::exists(claude, ec))
        if (auto parent = parentOfLinkTarget(claude))
            return *parent;
    return kitRoot;
}

} // namespace rediv
