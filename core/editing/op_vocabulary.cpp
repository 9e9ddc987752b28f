#include "editing/op_vocabulary.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "base/text_case.h"
#include "base/graphemes.h"
#include "base/saturating.h"
#include "timeline/enum_cases.h"
#include "timeline/overlay_enums.h"
#include "timeline/sound_records.h"
#include "timeline/speed_curve.h"
#include "timeline/video_effect.h"

namespace rediv::EditOpApplier {
namespace {

template <typename Cases> std::vector<std::string> rawNames(const Cases& cases) {
    std::vector<std::string> out;
    for (auto value : cases)
        out.emplace_back(rawValue(value));
    return out;
}


UChar32 firstCodePoint(std::string_view text) {
    int32_t offset = 0;
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), offset, static_cast<int32_t>(text.size()), c);
    return c;
}

bool isLetterOrDigit(UChar32 c) { return c >= 0 && (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0; }

} // namespace

std::vector<std::string> transitionKindNames() { return rawNames(allTransitionKinds()); }
std::vector<std::string> effectKindNames() { return rawNames(EnumCases<VideoEffectKind>::all); }
std::vector<std::string> titleStyleNames() { return rawNames(EnumCases<TitleStyle>::all); }
std::vector<std::string> textMotionNames() { return rawNames(EnumCases<OverlayMotion>::all); }
std::vector<std::string> emphasisNames() { return rawNames(EnumCases<OverlayEmphasis>::all); }

std::vector<std::string> speedPresetNames() {
    std::vector<std::string> out;
    for (SpeedCurvePreset preset : SpeedCurvePresets::standard)
        out.push_back(snakeCase(rawValue(preset)));
    out.emplace_back("none");
    return out;
}

std::vector<std::string> zoomStyleNames() {
    static const std::vector<std::string> names{"smooth", "cut_in", "push", "pull", "off"};
    return names;
}

std::vector<std::string> musicStyleNames() { return rawNames(EnumCases<MusicStyle>::all); }

std::string normalizedWord(std::string_view word) {
    std::string out;
    for (const std::string& character : Graphemes::split(lowercased(word))) {
        if (isLetterOrDigit(firstCodePoint(character)))
            out += character;
    }
    return out;
}

std::string lettersOnly(std::string_view word) {
    std::string out;
    for (const std::string& character : Graphemes::split(lowercased(word))) {
        const UChar32 c = firstCodePoint(character);
        if (c >= 0 && u_hasBinaryProperty(c, UCHAR_ALPHABETIC))
            out += character;
    }
    return out;
}

bool isFrameOffWord(std::string_view lowerCased) {
    static constexpr std::string_view words[] = {"off", "none", "remove", "no", "false", "เอาออก", "ไม่มี", "ปิด"};
    for (std::string_view word : words) {
        if (word == lowerCased)
            return true;
    }
    return false;
}

std::optional<TransitionKind> transitionKind(std::string_view word) {
    if (std::optional<TransitionKind> kind = parseEnum<TransitionKind>(word, allTransitionKinds()))
        return kind;
    return parseEnum<TransitionKind>(std::string(word) + "Left", allTransitionKinds());
}

std::string snakeCase(std::string_view text) {
    std::string out;
    int32_t offset = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    while (offset < length) {
        const int32_t start = offset;
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        if (c < 0 || !u_isupper(c)) {
            out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
            continue;
        }
        icu::UnicodeString lower(c);
        lower.toLower(icu::Locale::getRoot());
        out += '_';
        lower.toUTF8String(out);
    }
    return out;
}

std::string missingNote(std::string_view op, std::string_view needs) {
    return "ทำ " + std::string(op) + " ไม่ได้: ต้องมี " + std::string(needs);
}

std::string unknownValueNote(std::string_view op, std::string_view field, std::string_view value,
                             const std::vector<std::string>& valid) {
    std::string out = std::string(op) + ": ไม่รู้จัก " + std::string(field) + " \u201C" + std::string(value) +
                      "\u201D \u2014 ใช้ได้: ";
    for (std::size_t i = 0; i < valid.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += valid[i];
    }
    return out;
}

std::string unknownOpNote(std::string_view op) {
    if (op.find_first_not_of(" \t") == std::string_view::npos)
        return "มีรายการที่ไม่ได้บอก op \u2014 ข้ามไป";
    return "ไม่รู้จัก op: " + std::string(op);
}

std::string clock(double seconds) {
    const std::int64_t hundredths = seconds > 0 ? saturatingRound<std::int64_t>(seconds * 100) : 0;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%" PRId64 ":%02d.%02d", hundredths / 6000,
                  static_cast<int>(hundredths % 6000 / 100), static_cast<int>(hundredths % 100));
    return buffer;
}

} // namespace rediv::EditOpApplier
