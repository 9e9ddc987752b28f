#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

#include "recipes/clip_style.h"
#include "soundmix/sound_category.h"
#include "timeline/enum_cases.h"
#include "timeline/sound_records.h"

namespace rediv {

// The fixed editorial rules of short social videos: what kind of content a
// video is (which sets its music levels), which title tier the cut chose
// (which sets its title font), and how loud and how far apart sound-effect
// accents sit.
namespace ShortFormRules {

enum class ContentGroup { sell, food, talk, teach, travel, general };
std::string_view rawValue(ContentGroup group);

// The group of a recipe: the cut-style id's first piece before a "." decides
// when it is one of the known words (case-sensitive), else the clip style.
ContentGroup contentGroup(std::optional<std::string_view> cutStyleID, ClipStyle style);
// How many dB the music sits below the speech.
double musicUnderSpeechDB(ContentGroup group);
// How many dB it rises where nobody speaks.
double musicLiftInPausesDB(ContentGroup group);
// The forward-music settings of a lane of that group.
ForwardDuck forwardMusic(ContentGroup group);

enum class TitleTier { premium, mass, edu, diary, tech, fun };
std::string_view rawValue(TitleTier tier);
std::string_view fontName(TitleTier tier);
std::string_view hint(TitleTier tier);

// The tier the cut agent wrote as "title_tier" into cut/meta.json of the
// project folder; nothing when the file, the key or the word is missing.
std::optional<TitleTier> titleTier(const std::filesystem::path& projectDir);

// Speech's median level lies this far below the voice's integrated loudness.
inline constexpr double speechMedianBelowLUFS = 4.1;
inline constexpr double collision = 0.12;

// The least spacing, in seconds, between two accents of a category.
double minGap(SoundCategory category);
// An accent's level against the speech median, in dB.
double accentOffsetDB(SoundCategory category);
// The loudness an accent of a category aims for beside a voice at `voiceLUFS`.
double accentTarget(SoundCategory category, double voiceLUFS);

} // namespace ShortFormRules

template <> struct EnumCases<ShortFormRules::ContentGroup> {
    using G = ShortFormRules::ContentGroup;
    static constexpr std::string_view name = "ContentGroup";
    static constexpr std::array all{G::sell, G::food, G::talk, G::teach, G::travel, G::general};
};

template <> struct EnumCases<ShortFormRules::TitleTier> {
    using T = ShortFormRules::TitleTier;
    static constexpr std::string_view name = "TitleTier";
    static constexpr std::array all{T::premium, T::mass, T::edu, T::diary, T::tech, T::fun};
};

} // namespace rediv
