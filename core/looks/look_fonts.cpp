#include "looks/look_fonts.h"

#include <algorithm>
#include <mutex>

#include "runtime/font_library.h"

namespace rediv {
namespace {

std::mutex gLock;
std::optional<std::vector<std::string>> gReplacement;

} // namespace

std::vector<std::string> LookFonts::families() {
    {
        std::lock_guard guard(gLock);
        if (gReplacement)
            return *gReplacement;
    }
    std::vector<std::string> names;
    for (const FontLibrary::FontFamily& family : FontLibrary::families())
        names.push_back(family.name);
    return names;
}

bool LookFonts::isAvailable(std::string_view name) {
    {
        std::lock_guard guard(gLock);
        if (gReplacement)
            return std::find(gReplacement->begin(), gReplacement->end(), name) != gReplacement->end();
    }
    return FontLibrary::isAvailable(name);
}

void LookFonts::setFamilies(std::optional<std::vector<std::string>> names) {
    std::lock_guard guard(gLock);
    gReplacement = std::move(names);
}

} // namespace rediv
