#include "base/text_case.h"

#include <unicode/ucasemap.h>

#include <memory>

#include "base/utf8_repair.h"

namespace rediv {

std::string lowercased(std::string_view text) {
    const std::string clean = repairUTF8(text);
    if (clean.empty())
        return clean;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status), &ucasemap_close);
    if (U_FAILURE(status))
        return clean;
    // Lower case never grows a text more than threefold.
    std::string out(clean.size() * 3 + 4, '\0');
    int32_t length = ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()), clean.data(),
                                          static_cast<int32_t>(clean.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        out.assign(static_cast<std::size_t>(length), '\0');
        length = ucasemap_utf8ToLower(map.get(), out.data(), length, clean.data(),
                                      static_cast<int32_t>(clean.size()), &status);
    }
    if (U_FAILURE(status))
        return clean;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

} // namespace rediv
