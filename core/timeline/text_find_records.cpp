#include "timeline/text_find_records.h"

#include "base/text_case.h"

#include <unicode/utf8.h>

namespace rediv {

std::string_view rawValue(TextFindScope scope) {
    switch (scope) {
    case TextFindScope::captions:
        return "captions";
    case TextFindScope::titles:
        return "titles";
    case TextFindScope::all:
        return "all";
    }
    return "all";
}

namespace TextFindScopes {

std::string_view label(TextFindScope scope) {
    switch (scope) {
    case TextFindScope::captions:
        return "ซับ";
    case TextFindScope::titles:
        return "หัวข้อ";
    case TextFindScope::all:
        return "ทั้งหมด";
    }
    return "ทั้งหมด";
}

bool includes(TextFindScope scope, OverlayKind kind) {
    switch (scope) {
    case TextFindScope::captions:
        return kind == OverlayKind::caption;
    case TextFindScope::titles:
        return kind == OverlayKind::text;
    case TextFindScope::all:
        return kind == OverlayKind::caption || kind == OverlayKind::text;
    }
    return false;
}

namespace {

// Space separators (category Zs) and the tab; line breaks stay.
bool isSpace(char32_t c) {
    return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

} // namespace

std::string trimmedSpaces(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t lower = 0;
    auto upper = static_cast<int32_t>(text.size());
    while (lower < upper) {
        int32_t next = lower;
        UChar32 c = 0;
        U8_NEXT(bytes, next, upper, c);
        if (c < 0 || !isSpace(static_cast<char32_t>(c)))
            break;
        lower = next;
    }
    while (upper > lower) {
        int32_t previous = upper;
        UChar32 c = 0;
        U8_PREV(bytes, lower, previous, c);
        if (c < 0 || !isSpace(static_cast<char32_t>(c)))
            break;
        upper = previous;
    }
    return std::string(text.substr(static_cast<std::size_t>(lower), static_cast<std::size_t>(upper - lower)));
}

TextFindScope parse(const std::optional<std::string>& word) {
    if (!word)
        return TextFindScope::all;
    const std::string key = lowercased(trimmedSpaces(*word));
    for (std::string_view w : {"captions", "caption", "subs", "sub", "subtitles", "ซับ"}) {
        if (key == w)
            return TextFindScope::captions;
    }
    for (std::string_view w : {"titles", "title", "headline", "headlines", "หัวข้อ", "ไตเติล"}) {
        if (key == w)
            return TextFindScope::titles;
    }
    return TextFindScope::all;
}

} // namespace TextFindScopes

std::string TextFindMatch::id() const { return overlayID.uuidString() + "#" + std::to_string(occurrence); }

std::optional<std::string> TextReplaceResult::undoName() const {
    if (changed() <= 0)
        return std::nullopt;
    return "แทนที่ข้อความ " + std::to_string(changed()) + " จุด";
}

} // namespace rediv
