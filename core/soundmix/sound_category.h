#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace rediv {

// What a sound effect is for. The raw value is the stable id written into JSON
// and prompts; the order of `allSoundCategories` is the catalogue's sort order.
enum class SoundCategory { whoosh, pop, click, impact, riser, sparkle, money, reaction, alert, game, glitch, drum, comic, other };

inline constexpr std::array<SoundCategory, 14> allSoundCategories{
    SoundCategory::whoosh, SoundCategory::pop,      SoundCategory::click,  SoundCategory::impact, SoundCategory::riser,
    SoundCategory::sparkle, SoundCategory::money,   SoundCategory::reaction, SoundCategory::alert, SoundCategory::game,
    SoundCategory::glitch, SoundCategory::drum,     SoundCategory::comic,  SoundCategory::other};

std::string_view rawValue(SoundCategory category);
// The Thai display label.
std::string_view soundCategoryLabel(SoundCategory category);
// Exactly one of the fourteen raw values (case-sensitive), else nothing.
std::optional<SoundCategory> soundCategoryFromRaw(std::string_view raw);
// The category a name or request suggests: the first word list with a word
// anywhere in the lower-cased text decides; `other` when none does.
SoundCategory guessSoundCategory(std::string_view text);

} // namespace rediv
