#include "timeline/transition_knobs.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "base/graphemes.h"
#include "base/text_case.h"

namespace rediv {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct EasingRow {
    std::string_view label;
    std::string_view hint;
    std::string_view aiName;
    std::initializer_list<std::string_view> words;
};

// In case order.
const EasingRow kEasings[] = {
    {"ตามแบบ", "จังหวะที่แบบนี้ตั้งมา", "auto", {"auto", "default", "none"}},
    {"เรียบ", "ออกตัวนุ่ม จบนุ่ม — ทั่วไป", "smooth", {"smooth", "sine", "soft", "เรียบ"}},
    {"เร่ง-ผ่อน", "ช้า เร็วกลางทาง แล้วช้าลง — มีพลัง", "ease",
     {"ease", "easeinout", "inout", "accelerate", "เร่งผ่อน"}},
    {"ฉับไว", "พุ่งทันที แล้วค่อยๆ เข้าที่ — กระแทก ตามจังหวะเพลง", "snappy",
     {"snappy", "snap", "fast", "expo", "easeout", "ฉับไว"}},
    {"เด้ง", "เลยไปนิดแล้วเด้งกลับ — สนุก การ์ตูน", "bounce", {"bounce", "back", "overshoot", "elastic", "เด้ง"}},
    {"คงที่", "ความเร็วเท่ากันตลอด", "linear", {"linear", "constant", "คงที่"}},
};

struct DirectionRow {
    std::string_view label;
    std::string_view aiName;
    std::string_view symbol;
    std::initializer_list<std::string_view> words;
};

// In case order, from `left` (number 1).
const DirectionRow kDirections[] = {
    {"ซ้าย", "left", "arrow.left", {"left", "ซ้าย"}},
    {"ขวา", "right", "arrow.right", {"right", "ขวา"}},
    {"ขึ้น", "up", "arrow.up", {"up", "ขึ้น", "top"}},
    {"ลง", "down", "arrow.down", {"down", "ลง", "bottom"}},
    {"เข้า", "in", "plus.magnifyingglass", {"in", "zoomin", "เข้า"}},
    {"ออก", "out", "minus.magnifyingglass", {"out", "zoomout", "ออก"}},
    {"ตามเข็ม", "cw", "arrow.clockwise", {"cw", "clockwise", "ตามเข็ม"}},
    {"ทวนเข็ม", "ccw", "arrow.counterclockwise", {"ccw", "counterclockwise", "anticlockwise", "ทวนเข็ม"}},
};

struct TintRow {
    std::string_view label;
    std::string_view aiName;
    std::initializer_list<std::string_view> words;
};

const TintRow kTints[] = {
    {"ขาว", "white", {"white", "ขาว"}},
    {"ดำ", "black", {"black", "dark", "ดำ"}},
    {"ทองอุ่น", "warm", {"warm", "gold", "orange", "ทอง", "ทองอุ่น", "อุ่น"}},
};

const EasingRow& row(TransitionEasing easing) { return kEasings[static_cast<std::size_t>(easing)]; }
const DirectionRow& row(TransitionDirection direction) { return kDirections[static_cast<std::size_t>(direction) - 1]; }
const TintRow& row(TransitionTint tint) { return kTints[static_cast<std::size_t>(tint)]; }

bool startsWithLetter(const std::string& character) {
    std::int32_t offset = 0;
    UChar32 first = 0;
    U8_NEXT(character.data(), offset, static_cast<std::int32_t>(character.size()), first);
    return first >= 0 && u_hasBinaryProperty(first, UCHAR_ALPHABETIC);
}

// Lower-cased, keeping only the characters whose first code point is a letter.
std::string letterWord(std::string_view text) {
    std::string word;
    for (const std::string& character : Graphemes::split(lowercased(text))) {
        if (startsWithLetter(character))
            word += character;
    }
    return word;
}

template <typename Case, typename Rows> std::optional<Case> parseWith(std::string_view text, const Rows& rows, int first) {
    const std::string word = letterWord(text);
    if (word.empty())
        return std::nullopt;
    int number = first;
    for (const auto& entry : rows) {
        if (std::find(entry.words.begin(), entry.words.end(), word) != entry.words.end())
            return static_cast<Case>(number);
        ++number;
    }
    return std::nullopt;
}

} // namespace

std::optional<TransitionEasing> transitionEasing(long long code) {
    if (code < 0 || code > 5)
        return std::nullopt;
    return static_cast<TransitionEasing>(code);
}

std::optional<TransitionDirection> transitionDirection(long long code) {
    if (code < 1 || code > 8)
        return std::nullopt;
    return static_cast<TransitionDirection>(code);
}

std::optional<TransitionTint> transitionTint(long long code) {
    if (code < 0 || code > 2)
        return std::nullopt;
    return static_cast<TransitionTint>(code);
}

std::string_view label(TransitionEasing easing) { return row(easing).label; }
std::string_view hint(TransitionEasing easing) { return row(easing).hint; }
std::string_view aiName(TransitionEasing easing) { return row(easing).aiName; }
std::string_view label(TransitionDirection direction) { return row(direction).label; }
std::string_view aiName(TransitionDirection direction) { return row(direction).aiName; }
std::string_view symbol(TransitionDirection direction) { return row(direction).symbol; }
std::string_view label(TransitionTint tint) { return row(tint).label; }
std::string_view aiName(TransitionTint tint) { return row(tint).aiName; }

bool isHorizontal(TransitionDirection direction) {
    return direction == TransitionDirection::left || direction == TransitionDirection::right;
}

std::optional<TransitionEasing> parseTransitionEasing(std::string_view text) {
    return parseWith<TransitionEasing>(text, kEasings, 0);
}

std::optional<TransitionDirection> parseTransitionDirection(std::string_view text) {
    return parseWith<TransitionDirection>(text, kDirections, 1);
}

std::optional<TransitionTint> parseTransitionTint(std::string_view text) {
    return parseWith<TransitionTint>(text, kTints, 0);
}

double curve(TransitionEasing easing, double t) {
    t = std::clamp(std::isnan(t) ? 0.0 : t, 0.0, 1.0);
    switch (easing) {
    case TransitionEasing::smooth: return 0.5 - 0.5 * std::cos(kPi * t);
    case TransitionEasing::snappy: return t >= 1 ? 1.0 : (1 - std::pow(2.0, -10 * t)) / 0.9990234375;
    case TransitionEasing::bounce: return 1 + 2.70158 * std::pow(t - 1, 3) + 1.70158 * std::pow(t - 1, 2);
    case TransitionEasing::linear: return t;
    case TransitionEasing::automatic:
    case TransitionEasing::easeInOut: return t < 0.5 ? 4 * t * t * t : 1 - std::pow(2 - 2 * t, 3) / 2;
    }
    return t;
}

} // namespace rediv
