#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_coding.h"
#include "base/uuid.h"
#include "timeline/enum_cases.h"

namespace rediv {

// The records of automatic overlay placement. Every position and rectangle is
// in unit frame coordinates: x from 0 (left) to 1 (right), y from 0 (bottom)
// to 1 (top); a rectangle is (x, y, width, height) with (x, y) its lower-left
// corner. Times are seconds on the timeline.
namespace OverlayPlacement {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// What a zone marks.
enum class ZoneKind { mouth, face, subject };
std::string_view rawValue(ZoneKind kind);

// A region of one frame that titles should not cover.
struct Zone {
    Rect rect;
    ZoneKind kind = ZoneKind::face;
    friend bool operator==(const Zone&, const Zone&) = default;
};

// One overlay item the run may move.
struct Piece {
    UUID id;
    std::string text;
    double start = 0;
    double end = 0;
    Point center;
    Size size;
    // Text stickers may move sideways and keep off the right-hand rail.
    bool sticker = false;
};

// How bad one position is; every component is 0 or more.
struct Cost {
    double mouth = 0;
    double face = 0;
    double subject = 0;
    double text = 0;
    double unsafe = 0;

    // The five components added in that order.
    double hazard() const { return mouth + face + subject + text + unsafe; }
    friend bool operator==(const Cost&, const Cost&) = default;
};

// One piece the run moved.
struct Move {
    UUID id;
    std::string text;
    double start = 0;
    Point from;
    Point to;
    std::vector<std::string> reasons; // Thai, never empty
    double costBefore = 0;
    double costAfter = 0;
    friend bool operator==(const Move&, const Move&) = default;
};

// The cost of one checked piece before and after, without the subject part.
struct ItemCost {
    std::string text;
    double start = 0;
    double mouthBefore = 0;
    double faceBefore = 0;
    double textBefore = 0;
    double unsafeBefore = 0;
    double mouthAfter = 0;
    double faceAfter = 0;
    double textAfter = 0;
    double unsafeAfter = 0;
    friend bool operator==(const ItemCost&, const ItemCost&) = default;
};

// The outcome of one placement run.
struct Report {
    std::int64_t checked = 0;
    std::int64_t frames = 0;
    std::vector<Move> moves;
    std::vector<std::string> unresolved;
    // Present when the run had no picture to look at.
    std::optional<std::string> note;
    std::vector<std::string> resized;
    std::vector<ItemCost> items;

    // One Thai line: "ตรวจ 3 ชิ้น · 12 เฟรม · ย้าย 2", or the note alone.
    std::string summary() const;
    friend bool operator==(const Report&, const Report&) = default;
};

// A change of one item's position or size between two documents.
struct Adjustment {
    struct Values {
        double centerX = 0;
        double centerY = 0;
        double fontSizePct = 0;
        double widthPct = 0;
        friend bool operator==(const Values&, const Values&) = default;
    };
    UUID id;
    double centerX = 0;
    double centerY = 0;
    double fontSizePct = 0;
    double widthPct = 0;
    Values was;
    friend bool operator==(const Adjustment&, const Adjustment&) = default;
};

// The look that makes captions share one screen band; numbers compare
// exactly as stored.
struct CaptionBandKey {
    std::string font;
    double size = 0;
    double width = 0;
    double x = 0;
    double y = 0;
    std::string style; // raw value of the title style
    double outline = 0;
    bool shadow = false;
    friend bool operator==(const CaptionBandKey&, const CaptionBandKey&) = default;
    friend auto operator<=>(const CaptionBandKey&, const CaptionBandKey&) = default;
};

// One Thai line per move ("“first 24 characters” reason/reason"), then the
// resized texts. Characters are user-perceived characters.
std::vector<std::string> describe(const Report& report);

} // namespace OverlayPlacement

template <> struct EnumCases<OverlayPlacement::ZoneKind> {
    static constexpr std::string_view name = "ZoneKind";
    static constexpr std::array all{OverlayPlacement::ZoneKind::mouth, OverlayPlacement::ZoneKind::face,
                                    OverlayPlacement::ZoneKind::subject};
};

// Strict: every key is required except the report's "note". Points are
// written as [x, y].
template <> struct JSONCoding<OverlayPlacement::Move> {
    static std::string typeName() { return "Move"; }
    static Result<OverlayPlacement::Move> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const OverlayPlacement::Move& move);
};
template <> struct JSONCoding<OverlayPlacement::ItemCost> {
    static std::string typeName() { return "ItemCost"; }
    static Result<OverlayPlacement::ItemCost> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const OverlayPlacement::ItemCost& cost);
};
template <> struct JSONCoding<OverlayPlacement::Report> {
    static std::string typeName() { return "Report"; }
    static Result<OverlayPlacement::Report> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const OverlayPlacement::Report& report);
};

} // namespace rediv

template <> struct std::hash<rediv::OverlayPlacement::CaptionBandKey> {
    std::size_t operator()(const rediv::OverlayPlacement::CaptionBandKey& key) const noexcept;
};
