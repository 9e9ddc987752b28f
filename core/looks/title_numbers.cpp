#include "looks/title_facts.h"

#include <algorithm>
#include <charconv>
#include <span>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "base/graphemes.h"
#include "looks/unicode_regex.h"

namespace rediv::TitleFacts {
namespace {

struct NumberWord {
    std::string_view word;
    std::int64_t value;
};

constexpr NumberWord unitWords[] = {{"ล้าน", 1000000}, {"แสน", 100000}, {"หมื่น", 10000},
                                    {"พัน", 1000},      {"ร้อย", 100},     {"สิบ", 10}};
constexpr NumberWord digitWords[] = {{"ศูนย์", 0}, {"หนึ่ง", 1}, {"เอ็ด", 1}, {"สอง", 2}, {"ยี่", 2}, {"สาม", 3},
                                     {"สี่", 4},   {"ห้า", 5},   {"หก", 6},   {"เจ็ด", 7}, {"แปด", 8}, {"เก้า", 9}};

// Digits and commas; commas dropped. Nothing when it does not fit 64 bits or
// holds a digit of another script.
std::optional<std::int64_t> parsedRun(std::string_view run) {
    std::string digits;
    for (char c : run)
        if (c != ',')
            digits += c;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

const UnicodeRegex& digitRun() {
    static const UnicodeRegex regex("\\d[\\d,]*");
    return regex;
}

const UnicodeRegex& digitAmount() {
    static const UnicodeRegex regex("(\\d[\\d,]*)\\s*(?:บาท|\\.-|฿)");
    return regex;
}

// Without space separators (Zs) and tabs at either end; line feeds stay.
std::string trimmedSpacesAndTabs(std::string_view text) {
    const icu::UnicodeString whole =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    auto blank = [](UChar32 c) { return c == 0x09 || u_charType(c) == U_SPACE_SEPARATOR; };
    std::int32_t from = 0;
    std::int32_t to = whole.length();
    while (from < to && blank(whole.char32At(from)))
        from = whole.moveIndex32(from, 1);
    while (to > from && blank(whole.char32At(whole.moveIndex32(to, -1))))
        to = whole.moveIndex32(to, -1);
    std::string out;
    whole.tempSubStringBetween(from, to).toUTF8String(out);
    return out;
}

} // namespace

std::string asciiDigits(std::string_view text) {
    std::string out;
    for (const std::string& character : Graphemes::split(text)) {
        // U+0E50 … U+0E59 are E0 B9 90 … E0 B9 99 in UTF-8.
        const auto* bytes = reinterpret_cast<const unsigned char*>(character.data());
        if (character.size() >= 3 && bytes[0] == 0xE0 && bytes[1] == 0xB9 && bytes[2] >= 0x90 && bytes[2] <= 0x99)
            out += static_cast<char>('0' + (bytes[2] - 0x90));
        else
            out += character;
    }
    return out;
}

std::set<std::int64_t> numbers(std::string_view text) {
    std::set<std::int64_t> found;
    for (const auto& match : digitRun().matches(asciiDigits(text)))
        if (auto value = parsedRun(match[0]))
            found.insert(*value);
    return found;
}

std::vector<std::int64_t> baht(std::string_view text) {
    const std::string converted = asciiDigits(text);
    std::vector<std::int64_t> amounts;
    for (const auto& match : digitAmount().matches(converted))
        if (auto value = parsedRun(match[1]))
            amounts.push_back(*value);
    constexpr std::string_view mark = "บาท";
    for (std::size_t at = converted.find(mark); at != std::string::npos; at = converted.find(mark, at + mark.size())) {
        const std::optional<std::int64_t> value = trailingNumberWords(std::string_view(converted).substr(0, at));
        if (value && std::find(amounts.begin(), amounts.end(), *value) == amounts.end())
            amounts.push_back(*value);
    }
    return amounts;
}

std::optional<std::int64_t> trailingNumberWords(std::string_view text) {
    std::vector<std::string> characters = Graphemes::split(trimmedSpacesAndTabs(text));

    auto endsWith = [&](std::string_view word) -> std::size_t {
        const std::vector<std::string> parts = Graphemes::split(word);
        if (parts.size() > characters.size())
            return 0;
        return std::equal(parts.rbegin(), parts.rend(), characters.rbegin()) ? parts.size() : 0;
    };
    struct Token {
        bool isUnit;
        std::int64_t value;
    };
    std::vector<Token> tokens;
    while (!characters.empty()) {
        bool read = false;
        for (const auto& [words, isUnit] : {std::pair{std::span<const NumberWord>(unitWords), true},
                                           std::pair{std::span<const NumberWord>(digitWords), false}}) {
            for (const NumberWord& w : words) {
                if (const std::size_t n = endsWith(w.word)) {
                    tokens.insert(tokens.begin(), {isUnit, w.value});
                    characters.resize(characters.size() - n);
                    read = true;
                    break;
                }
            }
            if (read)
                break;
        }
        if (!read)
            break;
    }
    if (tokens.empty())
        return std::nullopt;
    // Checked arithmetic: a fold that leaves the 64-bit range gives nothing.
    std::int64_t total = 0;
    std::int64_t current = 0;
    bool afterUnit = true;
    for (const Token& token : tokens) {
        if (token.isUnit) {
            std::int64_t part = 0;
            if (__builtin_mul_overflow(afterUnit ? 1 : current, token.value, &part) ||
                __builtin_add_overflow(total, part, &total))
                return std::nullopt;
            current = 0;
            afterUnit = true;
        } else {
            if (__builtin_mul_overflow(afterUnit ? 0 : current, 10, &current) ||
                __builtin_add_overflow(current, token.value, &current))
                return std::nullopt;
            afterUnit = false;
        }
    }
    if (__builtin_add_overflow(total, current, &total) || total <= 0)
        return std::nullopt;
    return total;
}

} // namespace rediv::TitleFacts
