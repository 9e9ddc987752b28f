#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "timeline/enum_cases.h"

namespace rediv {

// What an overlay item is: a picture (photo, logo, sticker, cut-out, animated
// sticker), a title or one caption line.
enum class OverlayKind { image, text, caption };

// Entrance and exit motions of an overlay item.
enum class OverlayMotion {
    none, fade, pop, slideUp, slideDown, zoom,
    popEach, typewriter, riseLines, scatter, colorTrail, flip, arcThrow, outlineFill
};

// Emphasis while an item is on screen.
enum class OverlayEmphasis { none, pulse, flicker, stretch, shake, wobble, wave, jitter, karaoke, oneWord, wordGrow };

// The groups of the title style menu (no JSON form of their own).
enum class TitleStyleGroup { genz, basic, plate, bold, effect, commerce, place, teach, social };

// The 52 title styles, in menu order.
enum class TitleStyle {
    plain, box, marker, banner, pop, sticker, twoTone, hookCard, pill, neon, hollow, extrude, hardShadow,
    gradient, comic, underline, sideBar, fullBar, slanted, frame, glass, bubble, tape, stamp, priceTag,
    glitch, alternate, minimal, discountSeal, strikePrice, ribbon, guarantee, locationPin, openHours,
    starRating, dishTag, stepNumber, arrowPoint, keyCap, warnNote, chatBubble, povChip, hashtagChip,
    liveBadge, glowKeyword, neoCard, posterStack, sparkle, bannerStack, scallop, shout, scribble
};

template <> struct EnumCases<OverlayKind> {
    static constexpr std::string_view name = "OverlayKind";
    static constexpr std::array all{OverlayKind::image, OverlayKind::text, OverlayKind::caption};
};
template <> struct EnumCases<OverlayMotion> {
    static constexpr std::string_view name = "OverlayMotion";
    static constexpr std::array all{OverlayMotion::none,      OverlayMotion::fade,       OverlayMotion::pop,
                                    OverlayMotion::slideUp,   OverlayMotion::slideDown,  OverlayMotion::zoom,
                                    OverlayMotion::popEach,   OverlayMotion::typewriter, OverlayMotion::riseLines,
                                    OverlayMotion::scatter,   OverlayMotion::colorTrail, OverlayMotion::flip,
                                    OverlayMotion::arcThrow,  OverlayMotion::outlineFill};
};
template <> struct EnumCases<OverlayEmphasis> {
    static constexpr std::string_view name = "OverlayEmphasis";
    static constexpr std::array all{OverlayEmphasis::none,   OverlayEmphasis::pulse,    OverlayEmphasis::flicker,
                                    OverlayEmphasis::stretch, OverlayEmphasis::shake,   OverlayEmphasis::wobble,
                                    OverlayEmphasis::wave,   OverlayEmphasis::jitter,   OverlayEmphasis::karaoke,
                                    OverlayEmphasis::oneWord, OverlayEmphasis::wordGrow};
};
template <> struct EnumCases<TitleStyleGroup> {
    static constexpr std::string_view name = "TitleStyle.Group";
    static constexpr std::array all{TitleStyleGroup::genz,   TitleStyleGroup::basic,    TitleStyleGroup::plate,
                                    TitleStyleGroup::bold,   TitleStyleGroup::effect,   TitleStyleGroup::commerce,
                                    TitleStyleGroup::place,  TitleStyleGroup::teach,    TitleStyleGroup::social};
};
template <> struct EnumCases<TitleStyle> {
    static constexpr std::string_view name = "TitleStyle";
    static const std::array<TitleStyle, 52> all;
};

std::string_view rawValue(OverlayKind kind);
std::string_view rawValue(OverlayMotion motion);
std::string_view rawValue(OverlayEmphasis emphasis);
std::string_view rawValue(TitleStyleGroup group);
std::string_view rawValue(TitleStyle style);

// Thai names shown in the editor's menus and in texts for agents.
std::string_view label(OverlayMotion motion);
std::string_view label(OverlayEmphasis emphasis);
std::string_view label(TitleStyleGroup group);
std::string_view label(TitleStyle style);

// Motions that run piece by piece, stepping by the item's piece unit.
bool isPerPiece(OverlayMotion motion);
bool isPerPiece(OverlayEmphasis emphasis);
// The emphases driven by the item's word timings.
bool followsSpokenWords(OverlayEmphasis emphasis);

// Per-style values of the title style table.
struct TitleStyleInfo {
    TitleStyle style;
    std::string_view raw;
    std::string_view label;
    TitleStyleGroup group;
    // The Thai name of what the item's accent colour paints in this style.
    std::string_view accentLabel;
    // Built-in tilt in degrees, same sense as an item's rotation.
    double tilt;
    bool wantsTwoLines;
    // The text a style preview shows, "|" between lines.
    std::string_view sampleText;
};
const TitleStyleInfo& titleStyleInfo(TitleStyle style);
bool fillsFrame(TitleStyle style);
bool fillsWidth(TitleStyle style);
// The styles of one group, in menu order.
std::vector<TitleStyle> titleStylesInGroup(TitleStyleGroup group);

} // namespace rediv
