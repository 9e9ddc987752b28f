#include "timeline/color_grade.h"

#include <cctype>
#include <cmath>
#include <map>
#include <memory>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/ubrk.h>
#include <unicode/unistr.h>

#include "base/hash_mix.h"
#include "base/saturating.h"
#include "platform/file_util.h"

namespace rediv {

namespace {

struct FilterRow {
    std::string_view raw;
    std::string_view english;
    std::string_view thai;
    std::string_view hint;
};

const FilterRow kFilters[] = {
    {"warm", "Warm", "อบอุ่น", "โทนส้มทองอุ่นๆ แดดเย็น บรรยากาศเป็นกันเอง"},
    {"cool", "Cool", "เย็น", "โทนฟ้าเย็น สะอาด ทันสมัย"},
    {"film", "Film", "ฟิล์ม", "คอนทราสต์ฟิล์ม ดำไม่สนิท สีนวล เงาอมเขียวน้ำทะเล"},
    {"vivid", "Vivid", "สดใส", "สีสด ภาพสว่างสะดุดตา (สีจืดถูกดึงขึ้นมากกว่าสีที่สดอยู่แล้ว)"},
    {"mono", "B&W", "ขาวดำ", "ขาวดำคอนทราสต์ชัด"},
    {"food", "Food", "อาหารน่ากิน", "อาหารอุ่น สด ฉ่ำ น่ากิน (ไม่ทำผิวคนแดงจัด)"},
    {"cinema", "Cinema", "ซีเนมา", "ส้ม-เขียวน้ำทะเลแบบหนัง ผิวอุ่น เงาเย็น"},
    {"moody", "Moody", "หม่น", "หม่น มืดลงเล็กน้อย สีลดลง อารมณ์เงียบ"},
    {"vintage", "Vintage", "วินเทจ", "ภาพเก่า ซีดอุ่น ดำซีด"},
    {"airy", "Airy", "ใสสว่าง", "สว่างโปร่ง เงาเปิด เหมาะคาเฟ่ ไลฟ์สไตล์"},
    {"soft", "Soft", "ละมุน", "นุ่มละมุน คอนทราสต์ต่ำ อมชมพูเล็กน้อย"},
};

struct SliderRow {
    std::string_view raw;
    std::string_view thai;
    std::string_view hint;
};

const SliderRow kSliders[] = {
    {"exposure", "ความสว่าง", "ทั้งภาพมืดลง ← → สว่างขึ้น (ส่วนสว่างค่อยๆ อิ่มตัว ไม่ตัดขาวทันที)"},
    {"contrast", "คอนทราสต์", "นุ่ม ดำซีด ← → เข้ม ดำสนิท ขาวสว่าง"},
    {"highlights", "ไฮไลต์",
     "ดึงส่วนสว่างลงให้เห็นรายละเอียด ← → ส่วนสว่างสว่างขึ้น · ส่วนที่ขาวจนหมดรายละเอียดแล้วกู้กลับไม่ได้ (จะกลายเป็นเทา)"},
    {"shadows", "เงา", "เงามืดลง ← → เปิดเงาให้เห็นรายละเอียด · ส่วนที่ดำสนิทแล้วกู้กลับไม่ได้"},
    {"saturation", "ความสดของสี", "สีจางลงจนขาวดำ ← → สีสดขึ้นทุกสี"},
    {"vibrance", "สีสดเฉพาะส่วนจืด", "สีจืดลง ← → ดึงเฉพาะสีที่ยังจืดให้สดขึ้น สีที่สดอยู่แล้ว (เช่นผิว) ขยับน้อย"},
    {"temperature", "อุณหภูมิสี", "เย็น อมฟ้า ← → อุ่น อมส้ม"},
    {"tint", "โทนสี", "อมเขียว ← → อมม่วงชมพู"},
};

const std::map<std::string, ColorFilter, std::less<>>& aliases() {
    using F = ColorFilter;
    // "ขาวดํา" is written with NIKHAHIT and SARA AA (U+0E4D U+0E32), the way
    // the mono name is often typed; the SARA AM spelling is the Thai name.
    static const std::map<std::string, ColorFilter, std::less<>> kAliases{
        {"อุ่น", F::warm},         {"warmth", F::warm},      {"golden", F::warm},
        {"เย็นๆ", F::cool},        {"cold", F::cool},        {"blue", F::cool},
        {"bw", F::mono},           {"blackandwhite", F::mono}, {"grayscale", F::mono},
        {"greyscale", F::mono},    {"ขาวด\u0e4d\u0e32", F::mono}, {"อาหาร", F::food},
        {"delicious", F::food},    {"tasty", F::food},       {"cinematic", F::cinema},
        {"movie", F::cinema},      {"tealorange", F::cinema}, {"หนัง", F::cinema},
        {"dark", F::moody},        {"หม่นๆ", F::moody},       {"retro", F::vintage},
        {"เก่า", F::vintage},      {"bright", F::airy},      {"สว่าง", F::airy},
        {"pastel", F::soft},       {"นุ่ม", F::soft},         {"สด", F::vivid},
        {"vibrant", F::vivid},     {"saturated", F::vivid},
    };
    return kAliases;
}

bool keepsCharacter(UChar32 first) {
    return u_hasBinaryProperty(first, UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(first, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// Lower-cased, then only the characters (grapheme clusters) whose first code
// point is a letter or a digit.
std::string filterKey(std::string_view word) {
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(word.data(), static_cast<int32_t>(word.size())));
    text.toLower(icu::Locale::getRoot());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breaks(
        ubrk_open(UBRK_CHARACTER, "", text.getBuffer(), text.length(), &status), &ubrk_close);
    if (U_FAILURE(status))
        return "";
    icu::UnicodeString kept;
    int32_t start = ubrk_first(breaks.get());
    for (int32_t end = ubrk_next(breaks.get()); end != UBRK_DONE; start = end, end = ubrk_next(breaks.get())) {
        if (keepsCharacter(text.char32At(start)))
            kept.append(text, start, end - start);
    }
    std::string out;
    kept.toUTF8String(out);
    return out;
}

std::string englishKey(std::string_view english) {
    std::string out;
    for (char c : english) {
        if (std::isalpha(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::int64_t roundedHalfAway(double value) { return saturatingRound<std::int64_t>(value); }

std::string percent(double strength) { return std::to_string(roundedHalfAway(strength * 100)) + "%"; }

double& field(ColorGrade& grade, ColorGrade::Slider slider) {
    using S = ColorGrade::Slider;
    switch (slider) {
    case S::exposure: return grade.exposure;
    case S::contrast: return grade.contrast;
    case S::highlights: return grade.highlights;
    case S::shadows: return grade.shadows;
    case S::saturation: return grade.saturation;
    case S::vibrance: return grade.vibrance;
    case S::temperature: return grade.temperature;
    case S::tint: return grade.tint;
    }
    return grade.exposure;
}

} // namespace

std::string_view rawValue(ColorFilter filter) { return kFilters[static_cast<int>(filter)].raw; }
std::string_view rawValue(ColorGrade::Slider slider) { return kSliders[static_cast<int>(slider)].raw; }

namespace ColorFilters {
std::string_view englishName(ColorFilter filter) { return kFilters[static_cast<int>(filter)].english; }
std::string_view thaiName(ColorFilter filter) { return kFilters[static_cast<int>(filter)].thai; }
std::string_view hint(ColorFilter filter) { return kFilters[static_cast<int>(filter)].hint; }

std::optional<ColorFilter> parse(std::string_view word) {
    const std::string key = filterKey(word);
    for (ColorFilter filter : EnumCases<ColorFilter>::all) {
        if (key == rawValue(filter) || key == englishKey(englishName(filter)))
            return filter;
    }
    const std::string_view trimmed = trimBlanks(word);
    for (ColorFilter filter : EnumCases<ColorFilter>::all) {
        if (trimmed == thaiName(filter))
            return filter;
    }
    if (auto found = aliases().find(key); found != aliases().end())
        return found->second;
    if (auto found = aliases().find(trimmed); found != aliases().end())
        return found->second;
    return std::nullopt;
}
} // namespace ColorFilters

namespace ColorSliders {
std::string_view thaiName(ColorGrade::Slider slider) { return kSliders[static_cast<int>(slider)].thai; }
std::string_view hint(ColorGrade::Slider slider) { return kSliders[static_cast<int>(slider)].hint; }
bool isLight(ColorGrade::Slider slider) { return static_cast<int>(slider) < 4; }
} // namespace ColorSliders

const ColorGrade ColorGrade::identity{};

double ColorGrade::clamp(double value) { return std::isfinite(value) ? std::clamp(value, -100.0, 100.0) : 0; }

std::string ColorGrade::signedText(double value) {
    const std::int64_t n = roundedHalfAway(value);
    if (n > 0)
        return "+" + std::to_string(n);
    if (n == 0)
        return "0";
    // The magnitude of the lowest integer does not fit; its digits do.
    std::string digits = std::to_string(n);
    return "\u2212" + digits.substr(1);
}

double ColorGrade::get(Slider slider) const { return field(const_cast<ColorGrade&>(*this), slider); }
void ColorGrade::set(Slider slider, double value) { field(*this, slider) = clamp(value); }

ColorGrade ColorGrade::clamped() const {
    ColorGrade copy = *this;
    for (Slider slider : EnumCases<Slider>::all)
        field(copy, slider) = clamp(get(slider));
    copy.filterStrength = std::isfinite(filterStrength) ? std::clamp(filterStrength, 0.0, 1.0) : 1;
    return copy;
}

bool ColorGrade::manualIsIdentity() const {
    for (Slider slider : EnumCases<Slider>::all) {
        if (!(std::fabs(get(slider)) < 0.05))
            return false;
    }
    return true;
}

bool ColorGrade::isIdentity() const { return manualIsIdentity() && (!filter || filterStrength < 0.005); }

bool ColorGrade::isEmpty() const { return manualIsIdentity() && !filter && !unknownFilter; }

std::string ColorGrade::summary() const {
    std::string line;
    auto add = [&line](const std::string& item) { line += (line.empty() ? "" : " · ") + item; };
    for (Slider slider : EnumCases<Slider>::all) {
        const double value = get(slider);
        if (std::fabs(value) >= 0.5)
            add(std::string(ColorSliders::thaiName(slider)) + " " + signedText(value));
    }
    if (filter && filterStrength >= 0.005)
        add("ฟิลเตอร์ " + std::string(ColorFilters::thaiName(*filter)) + " " + percent(filterStrength));
    return line.empty() ? "เหมือนต้นฉบับ" : line;
}

std::string ColorGrade::briefText() const {
    std::string line;
    auto add = [&line](const std::string& item) { line += (line.empty() ? "" : " · ") + item; };
    for (Slider slider : EnumCases<Slider>::all) {
        const double value = get(slider);
        if (!(std::fabs(value) >= 0.5))
            continue;
        const std::int64_t n = roundedHalfAway(value);
        add(std::string(rawValue(slider)) + " " + (n > 0 ? "+" : "") + std::to_string(n));
    }
    std::optional<std::string> word = filter ? std::optional<std::string>(std::string(rawValue(*filter))) : unknownFilter;
    if (word && filterStrength >= 0.005)
        add("filter " + *word + " " + percent(filterStrength));
    return line;
}

} // namespace rediv

std::size_t std::hash<rediv::ColorGrade>::operator()(const rediv::ColorGrade& grade) const noexcept {
    using namespace rediv;
    std::size_t seed = 0;
    for (ColorGrade::Slider slider : EnumCases<ColorGrade::Slider>::all)
        hashMix(seed, hashNumber(grade.get(slider)));
    hashMix(seed, grade.filter ? static_cast<std::size_t>(*grade.filter) + 1 : 0);
    hashMix(seed, hashNumber(grade.filterStrength));
    hashMix(seed, grade.unknownFilter ? hashText(*grade.unknownFilter) + 1 : 0);
    return seed;
}
