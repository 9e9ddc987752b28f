#include "picture/shot_zoom.h"

#include "timeline/timeline_document.h"

namespace rediv {

std::optional<int> ShotZoom::percent(Strength strength, Move move) {
    const int index = strength == Strength::light ? 0 : strength == Strength::medium ? 1 : 2;
    static constexpr int punch[] = {108, 115, 125};
    static constexpr int cut[] = {112, 120, 130};
    static constexpr int drift[] = {106, 110, 118};
    switch (move) {
    case Move::punchIn:
        return punch[index];
    case Move::cutIn:
        return cut[index];
    case Move::push:
    case Move::pull:
        return drift[index];
    case Move::easeBack:
    case Move::remove:
        return std::nullopt;
    }
    return std::nullopt;
}

std::string_view ShotZoom::label(Strength strength) {
    switch (strength) {
    case Strength::light:
        return "เบา";
    case Strength::medium:
        return "กลาง";
    case Strength::strong:
        return "แรง";
    }
    return "กลาง";
}

std::string_view ShotZoom::label(Move move) {
    switch (move) {
    case Move::punchIn:
        return "ซูมเข้านุ่ม";
    case Move::cutIn:
        return "ซูมเข้าทันที";
    case Move::easeBack:
        return "ซูมกลับ 100%";
    case Move::push:
        return "ค่อยๆ ซูมเข้า";
    case Move::pull:
        return "ค่อยๆ ซูมออก";
    case Move::remove:
        return "เอาซูมออก";
    }
    return "เอาซูมออก";
}

std::string_view ShotZoom::rawValue(Move move) {
    switch (move) {
    case ShotZoom::Move::punchIn:
        return "punchIn";
    case ShotZoom::Move::cutIn:
        return "cutIn";
    case ShotZoom::Move::easeBack:
        return "easeBack";
    case ShotZoom::Move::push:
        return "push";
    case ShotZoom::Move::pull:
        return "pull";
    case ShotZoom::Move::remove:
        return "remove";
    }
    return "remove";
}

std::string_view ShotZoom::rawValue(Strength strength) {
    switch (strength) {
    case ShotZoom::Strength::light:
        return "light";
    case ShotZoom::Strength::medium:
        return "medium";
    case ShotZoom::Strength::strong:
        return "strong";
    }
    return "medium";
}

ShotZoom::Outcome applyShotZoom(TimelineDocument&, ShotZoom::Move, ShotZoom::Strength, const UUID&, double) {
    return ShotZoom::Refused{std::string(ShotZoom::noShot)};
}

} // namespace rediv
