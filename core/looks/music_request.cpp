#include <array>
#include <string>

#include "base/text_case.h"
#include "looks/title_repeats.h"
#include "looks/unicode_regex.h"

namespace rediv {
namespace {

// ICU's \b and \s, so a Thai mark before a Latin word is no word boundary
// ("ไม่music" names no music) and any Unicode white space separates.
const UnicodeRegex& namesMusic() {
    static const UnicodeRegex regex("\\b(music|song|bgm)\\b");
    return regex;
}

// The refusal patterns, tried in order. A refusal of one particular song
// ("เพลงเดิม", "เพลงที่…") is not a refusal of music.
std::array<const UnicodeRegex*, 4> refusals() {
    static const std::string notOneSong = "(?!\\s*(เดิม|เก่า|ซ้ำ|ใน|ที่|นี้|นั้น|เดียวกัน|เหมือน))";
    static const UnicodeRegex notWanted("ไม่(ต้อง)?(เอา|ใส่|ใช้|มี)?\\s*เพลง" + notOneSong);
    static const UnicodeRegex forbidden("ห้าม(ใส่|ใช้|มี)?\\s*เพลง" + notOneSong);
    static const UnicodeRegex without("(งด|ปิด|ไม่มี|ไร้)\\s*เพลง" + notOneSong);
    static const UnicodeRegex english("\\b(no|without)\\s+(background\\s+)?(music|song|bgm)\\b");
    return {&notWanted, &forbidden, &without, &english};
}

} // namespace

bool briefAsksForMusic(std::string_view brief) {
    const std::string text = lowercased(brief);
    if (text.find("เพลง") == std::string::npos && !namesMusic().finds(text))
        return false;
    for (const UnicodeRegex* refusal : refusals())
        if (refusal->finds(text))
            return false;
    return true;
}

} // namespace rediv
