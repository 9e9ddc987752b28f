#include "timeline/insert_frame.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "timeline/record_json.h"

namespace rediv {

namespace {

bool isHorizontalSpace(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

// Drops horizontal white space (every space separator and tab, not line
// breaks) from both ends of UTF-8 text.
std::string_view trimHorizontalSpace(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !isHorizontalSpace(c))
            break;
        begin = next;
    }
    std::int32_t end = length;
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, begin, previous, c);
        if (c < 0 || !isHorizontalSpace(c))
            break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

double normalised(double value, double fallback, double high) {
    if (!std::isfinite(value))
        return fallback;
    return std::clamp(value, 0.0, high);
}

} // namespace

InsertFrame InsertFrame::make(bool enabled, std::string_view colorHex, double widthPct, double cornerPct,
                              bool shadow, double shadowStrength) {
    InsertFrame frame;
    frame.enabled = enabled;
    frame.colorHex = cleanHex(colorHex).value_or("FFFFFF");
    frame.widthPct = normalised(widthPct, defaultWidth, widthMax);
    frame.cornerPct = normalised(cornerPct, defaultCorner, cornerMax);
    frame.shadow = shadow;
    frame.shadowStrength = normalised(shadowStrength, defaultShadow, 1.0);
    return frame;
}

const InsertFrame InsertFrame::standard = InsertFrame::make(true, "FFFFFF", 0.006, 0.02, true, 0.5);
const InsertFrame InsertFrame::subtle = InsertFrame::make(true, "FFFFFF", 0.004, 0.018, true, 0.4);

std::optional<std::string> InsertFrame::cleanHex(std::string_view text) {
    std::string_view trimmed = trimHorizontalSpace(text);
    while (!trimmed.empty() && trimmed.front() == '#')
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == '#')
        trimmed.remove_suffix(1);
    // Six hex digits are six single-byte characters, so counting bytes is
    // counting user-perceived characters here.
    if (trimmed.size() != 6)
        return std::nullopt;
    std::string out;
    for (char ch : trimmed) {
        if (!std::isxdigit(static_cast<unsigned char>(ch)))
            return std::nullopt;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return out;
}

InsertFrame::RGB InsertFrame::rgb() const {
    std::optional<std::string> clean = cleanHex(colorHex);
    if (!clean)
        return {};
    const unsigned long v = std::stoul(*clean, nullptr, 16);
    return {static_cast<double>((v >> 16) & 255) / 255, static_cast<double>((v >> 8) & 255) / 255,
            static_cast<double>(v & 255) / 255};
}

Result<InsertFrame> JSONCoding<InsertFrame>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isObject())
        return typeMismatch("InsertFrame", json);
    InsertFrame raw;
    (void)readBoolean(json, "enabled", raw.enabled);
    (void)readText(json, "colorHex", raw.colorHex);
    (void)readNumber(json, "widthPct", raw.widthPct);
    (void)readNumber(json, "cornerPct", raw.cornerPct);
    (void)readBoolean(json, "shadow", raw.shadow);
    (void)readNumber(json, "shadowStrength", raw.shadowStrength);
    return InsertFrame::make(raw.enabled, raw.colorHex, raw.widthPct, raw.cornerPct, raw.shadow,
                             raw.shadowStrength);
}

JSONValue JSONCoding<InsertFrame>::encode(const InsertFrame& frame) {
    JSONValue::Object object;
    object["enabled"] = frame.enabled;
    object["colorHex"] = frame.colorHex;
    object["widthPct"] = frame.widthPct;
    object["cornerPct"] = frame.cornerPct;
    object["shadow"] = frame.shadow;
    object["shadowStrength"] = frame.shadowStrength;
    return object;
}

} // namespace rediv
