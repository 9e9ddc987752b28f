#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/uuid.h"
#include "timeline/enum_cases.h"

namespace rediv {

struct TimelineDocument;

// One-click zoom moves on a main-track shot: their vocabulary and outcome.
namespace ShotZoom {

enum class Move { punchIn, cutIn, easeBack, push, pull, remove };
enum class Strength { light, medium, strong };

// The whole zoom percent a strength reaches with a move; none for easeBack and remove.
std::optional<int> percent(Strength strength, Move move);
std::string_view label(Strength strength);
std::string_view label(Move move);
// The JSON texts: the case names.
std::string_view rawValue(Move move);
std::string_view rawValue(Strength strength);

// The answer of a move: done with the undo name and a sentence, or a Thai refusal.
struct Done {
    std::string action;
    std::string message;
    friend bool operator==(const Done&, const Done&) = default;
};
struct Refused {
    std::string message;
    friend bool operator==(const Refused&, const Refused&) = default;
};
using Outcome = std::variant<Done, Refused>;

inline constexpr std::string_view noShot =
    "ไม่มีภาพหลักตรงหัวอ่าน — เลื่อนหัวอ่านไปที่ช็อตที่ต้องการ หรือคลิกเลือกช็อตในไทม์ไลน์ก่อน";

} // namespace ShotZoom

template <> struct EnumCases<ShotZoom::Move> {
    static constexpr std::string_view name = "Move";
    static constexpr std::array all{ShotZoom::Move::punchIn, ShotZoom::Move::cutIn, ShotZoom::Move::easeBack,
                                    ShotZoom::Move::push,    ShotZoom::Move::pull,  ShotZoom::Move::remove};
};
template <> struct EnumCases<ShotZoom::Strength> {
    static constexpr std::string_view name = "Strength";
    static constexpr std::array all{ShotZoom::Strength::light, ShotZoom::Strength::medium, ShotZoom::Strength::strong};
};

// Applies one move to the shot at the playhead; the document changes only when done.
// FIXME: the zoom moves themselves come with the picture moves; until then
// every move is refused with ShotZoom::noShot and nothing changes.
ShotZoom::Outcome applyShotZoom(TimelineDocument& doc, ShotZoom::Move move, ShotZoom::Strength strength,
                                const UUID& segmentID, double playhead);

} // namespace rediv
