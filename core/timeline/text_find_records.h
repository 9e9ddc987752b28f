#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/uuid.h"
#include "timeline/enum_cases.h"
#include "timeline/overlay_enums.h"

namespace rediv {

// Where find and replace looks; its JSON form is the string value.
enum class TextFindScope { captions, titles, all };
template <> struct EnumCases<TextFindScope> {
    static constexpr std::string_view name = "TextFindScope";
    static constexpr std::array all{TextFindScope::captions, TextFindScope::titles, TextFindScope::all};
};
std::string_view rawValue(TextFindScope scope);

namespace TextFindScopes {
// "ซับ", "หัวข้อ", "ทั้งหมด".
std::string_view label(TextFindScope scope);
// Captions for `caption`, titles for `text`, both for `all`; never pictures.
bool includes(TextFindScope scope, OverlayKind kind);
// The loose scope word of an AI edit op; anything unknown (or none) is `all`.
TextFindScope parse(const std::optional<std::string>& word);
// Without space separators (category Zs) and tabs at either end; line breaks stay.
std::string trimmedSpaces(std::string_view text);
} // namespace TextFindScopes

// One occurrence of a query in one title or caption. `location` and `length`
// count UTF-16 code units of the item's text.
struct TextFindMatch {
    UUID overlayID;
    std::int64_t occurrence = 0; // from 0, in the item's text order
    OverlayKind kind = OverlayKind::text;
    double start = 0;
    double end = 0;
    std::string text; // the item's whole text
    std::int64_t location = 0;
    std::int64_t length = 0;

    // The item's id in upper case, "#", the occurrence.
    std::string id() const;
    friend bool operator==(const TextFindMatch&, const TextFindMatch&) = default;
};

// The tally of one replacement.
struct TextReplaceResult {
    std::int64_t captions = 0;
    std::int64_t titles = 0;
    std::int64_t skippedLocked = 0;
    std::int64_t removed = 0;

    std::int64_t changed() const { return captions + titles; }
    // "แทนที่ข้อความ N จุด", nothing when nothing changed.
    std::optional<std::string> undoName() const;
    friend bool operator==(const TextReplaceResult&, const TextReplaceResult&) = default;
};

} // namespace rediv
