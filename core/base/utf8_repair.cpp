#include "base/utf8_repair.h"

namespace rediv {

namespace {

// Length of the valid sequence at `i`, or 0 with `bad` set to the number of
// bytes that form the maximal invalid subpart there.
std::size_t validSequence(std::string_view s, std::size_t i, std::size_t& bad) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        bad = 1;
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= s.size()) {
            bad = k;
            return 0;
        }
        const unsigned char next = byte(i + k);
        const unsigned char from = k == 1 ? low : 0x80;
        const unsigned char to = k == 1 ? high : 0xBF;
        if (next < from || next > to) {
            bad = k;
            return 0;
        }
    }
    return length;
}

} // namespace

bool isValidUTF8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t bad = 0;
        const std::size_t length = validSequence(bytes, i, bad);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string repairUTF8(std::string_view bytes) {
    if (isValidUTF8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 16);
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t bad = 0;
        const std::size_t length = validSequence(bytes, i, bad);
        if (length > 0) {
            out.append(bytes.substr(i, length));
            i += length;
            continue;
        }
        out += "\xEF\xBF\xBD";
        i += bad;
    }
    return out;
}

} // namespace rediv
