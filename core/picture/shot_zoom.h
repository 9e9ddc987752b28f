#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/uuid.h"

namespace rediv {

// One-click zoom moves on one shot of the main track: their vocabulary, the
// shot a command acts on and the Thai answer of a move. The moves themselves
// are `TimelineDocument::applyShotZoom`.
namespace ShotZoom {

enum class Move { punchIn, cutIn, easeBack, push, pull, remove };
inline constexpr std::array allMoves{Move::punchIn, Move::cutIn, Move::easeBack, Move::push, Move::pull, Move::remove};
std::string_view rawValue(Move move);
std::optional<Move> moveFromRaw(std::string_view raw);
std::string_view label(Move move);
std::string_view symbol(Move move);
std::string_view hint(Move move);
bool usesStrength(Move move);

enum class Strength { light, medium, strong };
inline constexpr std::array allStrengths{Strength::light, Strength::medium, Strength::strong};
std::string_view rawValue(Strength strength);
std::optional<Strength> strengthFromRaw(std::string_view raw);
std::string_view label(Strength strength);
double punchScale(Strength strength);
double cutScale(Strength strength);
double drift(Strength strength);
// The whole zoom percent the strength reaches with the move; none for
// easeBack and remove.
std::optional<int> percent(Strength strength, Move move);

// The shot a zoom command acts on; `number` counts the main track's playing shots from 1.
struct Target {
    UUID segmentID;
    int number = 0;
    double start = 0;
    double end = 0;
    bool fromSelection = false;

    // "ช็อต N (m:ss–m:ss)".
    std::string name() const;
    friend bool operator==(const Target&, const Target&) = default;
};

// The answer of a move: done with a short action name and a sentence, or a refusal.
struct Done {
    std::string action;
    std::string message;
    friend bool operator==(const Done&, const Done&) = default;
};
struct Refused {
    std::string message;
    friend bool operator==(const Refused&, const Refused&) = default;
};
struct Outcome {
    std::variant<Done, Refused> value;

    static Outcome done(std::string action, std::string message) { return {Done{std::move(action), std::move(message)}}; }
    static Outcome refused(std::string message) { return {Refused{std::move(message)}}; }
    bool isDone() const { return std::holds_alternative<Done>(value); }
    const std::string& message() const;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// The refusal when no main-track shot is found.
inline constexpr std::string_view noShot =
    "ไม่มีภาพหลักตรงหัวอ่าน — เลื่อนหัวอ่านไปที่ช็อตที่ต้องการ หรือคลิกเลือกช็อตในไทม์ไลน์ก่อน";

} // namespace ShotZoom
} // namespace rediv
