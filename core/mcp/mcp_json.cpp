#include "mcp/mcp_json.h"

#include <cmath>

#include "base/utf8_repair.h"

namespace rediv {
namespace MCPJSONOps {

namespace {

// Names of files on disk may be any bytes; what a client reads is UTF-8. The
// writer escapes only ASCII, so a byte that is not UTF-8 can only sit inside a
// string, and each such sequence becomes U+FFFD there: the one rule for every
// answer (the name is repaired for display, the stream stays readable).
std::string displayable(Result<std::string> text) {
    if (!text)
        return "null";
    if (isValidUTF8(*text))
        return std::move(*text);
    return repairUTF8(*text);
}

} // namespace

std::string line(const MCPJSON& value) { return displayable(writeJSON(value)); }

std::string pretty(const MCPJSON& value) { return displayable(writeJSON(value, {.pretty = true})); }

std::optional<std::int64_t> intValue(const MCPJSON& value) {
    if (!value.isNumber())
        return std::nullopt;
    const double number = value.asNumber();
    if (!std::isfinite(number) || std::trunc(number) != number)
        return std::nullopt;
    // 2^63 itself is out of range; -2^63 is in range.
    if (number >= 9223372036854775808.0 || number < -9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(number);
}

const std::string* stringMember(const MCPJSON& value, std::string_view key) {
    const MCPJSON* member = value.find(key);
    return member && member->isString() ? &member->asString() : nullptr;
}

Result<MCPJSON> parse(std::string_view text) { return parseJSON(text); }

MCPJSON from(const JSONValue& written) {
    if (!writeJSON(written))
        return MCPJSON();
    return written;
}

bool isAtLeast20250618(std::string_view protocolVersion) { return protocolVersion >= "2025-06-18"; }

} // namespace MCPJSONOps

namespace {

// Length of the valid UTF-8 sequence at `i`, or 0 when the bytes there are not
// one; `bad` is then the length of the maximal invalid prefix to replace.
std::size_t validSequence(std::string_view s, std::size_t i, std::size_t& bad) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = at(i);
    bad = 1;
    if (b0 < 0x80)
        return 1;
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        if (b0 == 0xE0)
            lo = 0xA0;
        if (b0 == 0xED)
            hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0)
            lo = 0x90;
        if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k <= need; ++k) {
        if (i + k >= s.size())
            return 0;
        const unsigned char b = at(i + k);
        const unsigned char min = k == 1 ? lo : 0x80;
        const unsigned char max = k == 1 ? hi : 0xBF;
        if (b < min || b > max)
            return 0;
        bad = k + 1;
    }
    return need + 1;
}

} // namespace

std::string firstCodePoints(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    std::size_t seen = 0;
    while (i < text.size() && seen < count) {
        std::size_t bad = 1;
        const std::size_t n = validSequence(text, i, bad);
        i += n > 0 ? n : bad;
        ++seen;
    }
    return std::string(text.substr(0, i));
}

} // namespace rediv
