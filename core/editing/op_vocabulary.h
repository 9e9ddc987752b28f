#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "timeline/transition_kind.h"

namespace rediv {

// The words of AI edit operations: the published name tables, the one rule
// that turns a word into a kind, snake_case, and the refusal notes every
// operation family builds its Thai messages from. Stateless; any thread.
namespace EditOpApplier {

// Each table is built fresh on every call, in its fixed order.
std::vector<std::string> transitionKindNames();
std::vector<std::string> effectKindNames();
std::vector<std::string> titleStyleNames();
std::vector<std::string> textMotionNames();
std::vector<std::string> emphasisNames();
// The six standard presets in snake_case, then "none" (plain constant speed).
std::vector<std::string> speedPresetNames();
std::vector<std::string> zoomStyleNames();
std::vector<std::string> musicStyleNames();

// The most user-perceived characters an add_sticker emoji may have.
inline constexpr std::size_t maxEmojiCharacters = 3;
inline constexpr std::string_view lockedNote = "อยู่ในแถวที่ล็อก (ปลดล็อกแถวในแอปก่อน)";

// The word with its case folded and only its letters and digits kept; a
// user-perceived character counts as a letter or digit by its first code
// point, so Thai vowel and tone marks stay with their letter.
std::string normalizedWord(std::string_view word);

// The word with its case folded and only the user-perceived characters whose
// first code point is alphabetic kept ("Position-Y" → "positiony", "ซ้าย-ขวา" → "ซ้ายขวา").
std::string lettersOnly(std::string_view word);
// The words that mean off ("off", "none", … "ปิด"); compared with a
// lower-cased, untrimmed text.
bool isFrameOffWord(std::string_view lowerCased);
// The first of `candidates` whose raw value normalises to the word's
// normalisation ("jump_cut", "Jump-Cut" and "jump cut" all name jumpCut).
template <typename E, typename Candidates>
std::optional<E> parseEnum(std::string_view word, const Candidates& candidates) {
    const std::string wanted = normalizedWord(word);
    for (E candidate : candidates) {
        if (normalizedWord(rawValue(candidate)) == wanted)
            return candidate;
    }
    return std::nullopt;
}

// parseEnum over the 38 kinds, then the word with "Left" appended ("wipe" → wipeLeft).
std::optional<TransitionKind> transitionKind(std::string_view word);

// Every upper-case character becomes "_" and its lower case ("jumpCut" → "jump_cut").
std::string snakeCase(std::string_view text);

// "ทำ <op> ไม่ได้: ต้องมี <needs>".
std::string missingNote(std::string_view op, std::string_view needs);
// "<op>: ไม่รู้จัก <field> “<value>” — ใช้ได้: a, b".
std::string unknownValueNote(std::string_view op, std::string_view field, std::string_view value,
                             const std::vector<std::string>& valid);
// For a name blank after trimming spaces and tabs, the missing-op note.
std::string unknownOpNote(std::string_view op);

// Minutes and seconds with two decimals ("1:15.50"). Rounded to hundredths
// before minutes are split off, so 119.999 is "2:00.00"; negative or NaN is 0,
// huge values saturate.
std::string clock(double seconds);

} // namespace EditOpApplier
} // namespace rediv
