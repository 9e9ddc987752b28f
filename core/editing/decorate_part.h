#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace rediv {

// The kinds of decoration a user can tick for an approved clip; the order is
// the order of the instruction's lines.
enum class DecoratePart { titles, keywords, sfx, transitions, captions };

inline constexpr std::array allDecorateParts{DecoratePart::titles, DecoratePart::keywords, DecoratePart::sfx,
                                             DecoratePart::transitions, DecoratePart::captions};

namespace DecorateParts {
// The raw value, also the part's id.
std::string_view rawValue(DecoratePart part);
// Exact, case-sensitive.
std::optional<DecoratePart> fromRaw(std::string_view raw);
std::string_view label(DecoratePart part);
std::string_view icon(DecoratePart part);
std::string_view hint(DecoratePart part);

// The Thai instruction for the chosen parts of a clip `seconds` long.
// `keywordText` is the named prompt text "keyword-headline" as the prompt
// library gives it (absent when the library has none).
std::string instruction(const std::set<DecoratePart>& parts, double seconds,
                        const std::optional<std::string>& keywordText);
} // namespace DecorateParts

} // namespace rediv
