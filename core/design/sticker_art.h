#pragma once

#include "timeline/enum_cases.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rediv {

// What an animated sticker draws: one case of `Art` with its payload. The
// frame renderer decides what each value means on screen; here the values are
// only carried, compared and measured.
namespace StickerArt {

// A 24-bit RGB colour 0xRRGGBB.
using Color = std::uint32_t;

enum class ChatKind { message, comic, think, typing };
enum class TapKind { follow, bell, cart, like, toggle };
enum class PointerKind { arrow, hand };
enum class DoodleKind { arrow, circle, underline, lines, squiggle };
enum class DrawnKind { candyCane, ornament, wreath, snowGlobe };
// The font of a text; the raw value is the font's PostScript name.
enum class Face { kanit, chonburi, sriracha, pattaya, itim, mitr, prompt };
std::string_view rawValue(Face face);

// One line of a lettering.
struct Line {
    std::string text;
    Color color = 0;
    Face face = Face::chonburi;

    friend bool operator==(const Line&, const Line&) = default;
};

// The payloads, one record a case; texts may hold emoji and line breaks.
struct Emoji {
    std::string emoji;
    friend bool operator==(const Emoji&, const Emoji&) = default;
};
struct Badge {
    std::string text;
    Color first = 0, second = 0, third = 0;
    friend bool operator==(const Badge&, const Badge&) = default;
};
struct Burst {
    std::string text;
    Color first = 0, second = 0;
    friend bool operator==(const Burst&, const Burst&) = default;
};
struct Word {
    std::string text;
    Color color = 0;
    friend bool operator==(const Word&, const Word&) = default;
};
struct DieCut {
    std::string emoji;
    friend bool operator==(const DieCut&, const DieCut&) = default;
};
struct NameTag {
    std::string text;
    Color color = 0;
    friend bool operator==(const NameTag&, const NameTag&) = default;
};
struct RoadSign {
    std::string heading, message;
    friend bool operator==(const RoadSign&, const RoadSign&) = default;
};
struct Signpost {
    std::string oneArm, otherArm;
    friend bool operator==(const Signpost&, const Signpost&) = default;
};
struct Hashtag {
    std::string text;
    Color first = 0, second = 0;
    friend bool operator==(const Hashtag&, const Hashtag&) = default;
};
struct Chunky {
    std::string text;
    Color first = 0, second = 0;
    Face face = Face::kanit;
    friend bool operator==(const Chunky&, const Chunky&) = default;
};
struct Chat {
    std::string text;
    ChatKind kind = ChatKind::message;
    friend bool operator==(const Chat&, const Chat&) = default;
};
struct Tap {
    std::string text;
    TapKind kind = TapKind::follow;
    friend bool operator==(const Tap&, const Tap&) = default;
};
struct Pointer {
    PointerKind kind = PointerKind::arrow;
    friend bool operator==(const Pointer&, const Pointer&) = default;
};
struct Stamp {
    std::string emoji, caption;
    Color color = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
};
struct Seal {
    std::string text;
    Color first = 0, second = 0;
    friend bool operator==(const Seal&, const Seal&) = default;
};
struct Ticket {
    std::string text;
    Color first = 0, second = 0;
    friend bool operator==(const Ticket&, const Ticket&) = default;
};
struct Rubber {
    std::string text;
    Color color = 0;
    friend bool operator==(const Rubber&, const Rubber&) = default;
};
struct Doodle {
    DoodleKind kind = DoodleKind::arrow;
    Color color = 0;
    friend bool operator==(const Doodle&, const Doodle&) = default;
};
struct Tape {
    std::string text;
    Color color = 0;
    friend bool operator==(const Tape&, const Tape&) = default;
};
struct Lettering {
    std::vector<Line> lines;
    bool flag = false;
    friend bool operator==(const Lettering&, const Lettering&) = default;
};
struct Calendar {
    std::string month, day;
    Color color = 0;
    friend bool operator==(const Calendar&, const Calendar&) = default;
};
struct Price {
    std::string now, before;
    friend bool operator==(const Price&, const Price&) = default;
};
struct Loading {
    std::string text;
    friend bool operator==(const Loading&, const Loading&) = default;
};
struct Rec {
    friend bool operator==(const Rec&, const Rec&) = default;
};
struct Live {
    friend bool operator==(const Live&, const Live&) = default;
};
struct Rating {
    friend bool operator==(const Rating&, const Rating&) = default;
};
struct Countdown {
    std::vector<std::string> texts;
    friend bool operator==(const Countdown&, const Countdown&) = default;
};
struct Drawn {
    DrawnKind kind = DrawnKind::candyCane;
    friend bool operator==(const Drawn&, const Drawn&) = default;
};

// The cases in their fixed order; the index is the case's number.
using Art = std::variant<Emoji, Badge, Burst, Word, DieCut, NameTag, RoadSign, Signpost, Hashtag, Chunky,
                         Chat, Tap, Pointer, Stamp, Seal, Ticket, Rubber, Doodle, Tape, Lettering, Calendar,
                         Price, Loading, Rec, Live, Rating, Countdown, Drawn>;

// Width over height of the drawn art, from its case and the number of
// characters (grapheme clusters) of its first text.
double aspect(const Art& art);
// The case's number, then its payload in order.
std::size_t hash(const Art& art);

} // namespace StickerArt

template <> struct EnumCases<StickerArt::Face> {
    static constexpr std::string_view name = "Face";
    static constexpr std::array all{StickerArt::Face::kanit,    StickerArt::Face::chonburi,
                                    StickerArt::Face::sriracha, StickerArt::Face::pattaya,
                                    StickerArt::Face::itim,     StickerArt::Face::mitr,
                                    StickerArt::Face::prompt};
};

} // namespace rediv
