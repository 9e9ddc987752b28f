#include "soundmix/sound_category.h"

#include <string>
#include <utility>

namespace rediv {
namespace {

struct CategoryText {
    std::string_view raw;
    std::string_view label;
};

constexpr CategoryText kTexts[] = {
    {"whoosh", "วูบ (whoosh)"},
    {"pop", "ป๊อป"},
    {"click", "คลิก / ติ๊ก"},
    {"impact", "กระแทก"},
    {"riser", "ไต่ระดับ (riser)"},
    {"sparkle", "วิ้ง / ติ๊ง"},
    {"money", "เงิน / แคชเชียร์"},
    {"reaction", "รีแอค (หัวเราะ ปรบมือ ว้าว)"},
    {"alert", "แจ้งเตือน / โทรศัพท์"},
    {"game", "เกม / ถูก-ผิด"},
    {"glitch", "กลิตช์ / สะดุด"},
    {"drum", "กลอง / ตึ่งโป๊ะ"},
    {"comic", "ตลก / การ์ตูน"},
    {"other", "อื่นๆ"},
};

struct GuessList {
    SoundCategory category;
    std::initializer_list<std::string_view> words;
};

// Tested in this order; plain substring tests, no word boundaries.
const GuessList kGuesses[] = {
    {SoundCategory::riser, {"riser", "rise", "dundun", "tununu", "build", "suspense", "drumroll"}},
    {SoundCategory::money, {"money", "cash", "coin", "register"}},
    {SoundCategory::game, {"win", "success", "fail", "error", "buzzer", "wrong", "correct", "game", "level"}},
    {SoundCategory::comic,
     {"boing", "cartoon", "slide-whistle", "slide whistle", "whistle", "squeak", "honk", "trombone", "wah"}},
    {SoundCategory::reaction, {"applause", "laugh", "crowd", "cheer", "wow", "surprise", "funny"}},
    {SoundCategory::alert, {"notification", "notify", "message", "phone", "beep", "alarm", "bell", "ring"}},
    {SoundCategory::sparkle, {"sparkle", "ding", "fairy", "shine", "chime", "magic"}},
    {SoundCategory::glitch, {"glitch", "scratch", "static", "tape-stop", "tape stop", "stutter"}},
    {SoundCategory::drum, {"rimshot", "snare", "kick", "cymbal", "drum", "badum", "tom-"}},
    {SoundCategory::impact,
     {"impact", "boom", "thud", "punch", "hit", "slam", "pipe", "gunshot", "brake", "explosion", "blast", "crash"}},
    {SoundCategory::pop, {"pop", "snap", "bubble"}},
    {SoundCategory::click, {"click", "tick", "shutter", "keyboard", "typing", "camera", "flash"}},
    {SoundCategory::whoosh, {"whoosh", "woosh", "swoosh", "swish", "slide", "wing", "swipe", "transition"}},
};

} // namespace

std::string_view rawValue(SoundCategory category) { return kTexts[static_cast<std::size_t>(category)].raw; }

std::string_view soundCategoryLabel(SoundCategory category) {
    return kTexts[static_cast<std::size_t>(category)].label;
}

std::optional<SoundCategory> soundCategoryFromRaw(std::string_view raw) {
    for (SoundCategory category : allSoundCategories) {
        if (rawValue(category) == raw)
            return category;
    }
    return std::nullopt;
}

SoundCategory guessSoundCategory(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    for (const GuessList& list : kGuesses) {
        for (std::string_view word : list.words) {
            if (lower.find(word) != std::string::npos)
                return list.category;
        }
    }
    return SoundCategory::other;
}

} // namespace rediv
