#include "picture/shot_zoom.h"

#include <cmath>

#include "base/rediv_format.h"

namespace rediv::ShotZoom {

namespace {

struct MoveRow {
    std::string_view raw;
    std::string_view label;
    std::string_view symbol;
    std::string_view hint;
    bool usesStrength;
};

constexpr MoveRow kMoves[] = {
    {"punchIn", "ซูมเข้านุ่ม", "plus.magnifyingglass",
     "ภาพค่อยๆ ซูมเข้าตรงหัวอ่าน (0.35 วิ) แล้วค้างไว้จนจบช็อต — ใช้เน้นประโยคสำคัญ", true},
    {"cutIn", "ซูมเข้าทันที", "arrow.up.left.and.arrow.down.right",
     "แยกช็อตตรงหัวอ่าน แล้วส่วนหลังใหญ่ขึ้นทันที เหมือนเปลี่ยนมุมกล้อง (cut-in)", true},
    {"easeBack", "ซูมกลับ 100%", "arrow.down.right.and.arrow.up.left", "ตรงหัวอ่านภาพซูมอยู่ — ค่อยๆ ถอยกลับเป็น 100%",
     false},
    {"push", "ค่อยๆ ซูมเข้า", "arrow.up.backward.and.arrow.down.forward",
     "ภาพขยับเข้าช้าๆ ตลอดทั้งช็อต จาก 100% ไปจนสุดช็อต (แทนซูมเดิมของช็อต)", true},
    {"pull", "ค่อยๆ ซูมออก", "arrow.down.forward.and.arrow.up.backward",
     "ภาพเริ่มจากซูมอยู่ แล้วถอยออกช้าๆ ตลอดทั้งช็อตจนเป็น 100% (แทนซูมเดิมของช็อต)", true},
    {"remove", "เอาซูมออก", "minus.magnifyingglass",
     "เอาซูมของช็อตนี้ออกทั้งหมด กลับเป็นภาพ 100% — ตำแหน่งและการหมุนยังอยู่", false},
};

struct StrengthRow {
    std::string_view raw;
    std::string_view label;
    double punch;
    double cut;
    double drift;
    int punchPercent;
    int cutPercent;
    int driftPercent;
};

constexpr StrengthRow kStrengths[] = {
    {"light", "เบา", 1.08, 1.12, 0.06, 108, 112, 106},
    {"medium", "กลาง", 1.15, 1.2, 0.1, 115, 120, 110},
    {"strong", "แรง", 1.25, 1.3, 0.18, 125, 130, 118},
};

const MoveRow& row(Move move) { return kMoves[static_cast<std::size_t>(move)]; }
const StrengthRow& row(Strength strength) { return kStrengths[static_cast<std::size_t>(strength)]; }

} // namespace

std::string_view rawValue(Move move) { return row(move).raw; }
std::string_view label(Move move) { return row(move).label; }
std::string_view symbol(Move move) { return row(move).symbol; }
std::string_view hint(Move move) { return row(move).hint; }
bool usesStrength(Move move) { return row(move).usesStrength; }

std::optional<Move> moveFromRaw(std::string_view raw) {
    for (Move move : allMoves) {
        if (rawValue(move) == raw)
            return move;
    }
    return std::nullopt;
}

std::string_view rawValue(Strength strength) { return row(strength).raw; }
std::string_view label(Strength strength) { return row(strength).label; }
double punchScale(Strength strength) { return row(strength).punch; }
double cutScale(Strength strength) { return row(strength).cut; }
double drift(Strength strength) { return row(strength).drift; }

std::optional<Strength> strengthFromRaw(std::string_view raw) {
    for (Strength strength : allStrengths) {
        if (rawValue(strength) == raw)
            return strength;
    }
    return std::nullopt;
}

std::optional<int> percent(Strength strength, Move move) {
    switch (move) {
    case Move::punchIn: return row(strength).punchPercent;
    case Move::cutIn: return row(strength).cutPercent;
    case Move::push:
    case Move::pull: return row(strength).driftPercent;
    case Move::easeBack:
    case Move::remove: return std::nullopt;
    }
    return std::nullopt;
}

std::string Target::name() const {
    return "ช็อต " + std::to_string(number) + " (" + RedivFormat::timecode(start) + "\u2013" +
           RedivFormat::timecode(end) + ")";
}

const std::string& Outcome::message() const {
    if (const Done* done = std::get_if<Done>(&value))
        return done->message;
    return std::get<Refused>(value).message;
}

} // namespace rediv::ShotZoom
