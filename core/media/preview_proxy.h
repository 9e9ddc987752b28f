#pragma once

#include <string_view>

namespace rediv::PreviewProxy {

// A high-dynamic-range colour transfer ("arib-std-b67" or "smpte2084"),
// trimmed of white space and compared in lower case.
bool isHDR(std::string_view transfer);

} // namespace rediv::PreviewProxy
