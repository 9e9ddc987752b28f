#include "media/preview_proxy.h"

#include "base/text_case.h"

namespace rediv::PreviewProxy {

bool isHDR(std::string_view transfer) {
    constexpr std::string_view space = " \t\r\n\v\f";
    const std::size_t first = transfer.find_first_not_of(space);
    if (first == std::string_view::npos)
        return false;
    const std::string name = asciiLowercased(transfer.substr(first, transfer.find_last_not_of(space) - first + 1));
    return name == "arib-std-b67" || name == "smpte2084";
}

} // namespace rediv::PreviewProxy
