#include "retakes/retake_fillers.h"

#include <algorithm>
#include <map>

#include "retakes/retake_text.h"
#include "retakes/retake_unicode.h"

namespace rediv {

namespace {

using RetakeUnicode::CharacterText;

std::vector<std::string> longestFirst(std::vector<std::string> words) {
    std::vector<std::pair<std::size_t, std::string>> counted;
    for (std::string& word : words)
        counted.emplace_back(RetakeUnicode::characterCount(word), std::move(word));
    std::stable_sort(counted.begin(), counted.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> out;
    for (auto& entry : counted)
        out.push_back(std::move(entry.second));
    return out;
}

std::vector<std::string> joined(std::initializer_list<const std::vector<std::string>*> lists) {
    std::vector<std::string> out;
    for (const auto* list : lists)
        out.insert(out.end(), list->begin(), list->end());
    return out;
}

// Removes words of `list` from one end while one of them stands there and is
// shorter than the text, starting again from the list's first word each time.
std::string stripEnd(std::string_view text, const std::vector<std::string>& list, bool fromFront) {
    std::string rest(text);
    bool removed = true;
    while (removed) {
        removed = false;
        const CharacterText characters(rest);
        for (const std::string& word : list) {
            const bool stands = fromFront ? characters.startsWithWord(word) : characters.endsWithWord(word);
            if (!stands || RetakeUnicode::characterCount(word) >= characters.characterCount())
                continue;
            rest = fromFront ? characters.text().substr(word.size())
                             : characters.text().substr(0, characters.byteSize() - word.size());
            removed = true;
            break;
        }
    }
    return rest;
}

// The words without spaces and punctuation, empty ones dropped, longest
// first. Callers ask with the same few lists again and again, so each thread
// keeps the answers for a handful of lists.
const std::vector<std::string>& cleanedWords(const std::vector<std::string>& words) {
    thread_local std::map<std::vector<std::string>, std::vector<std::string>> cache;
    if (auto it = cache.find(words); it != cache.end())
        return it->second;
    if (cache.size() >= 16)
        cache.clear();
    std::vector<std::string> cleaned;
    for (const std::string& word : words) {
        std::string clean = RetakeThaiText::stripPunctuation(word);
        if (!clean.empty())
            cleaned.push_back(std::move(clean));
    }
    return cache.emplace(words, longestFirst(std::move(cleaned))).first->second;
}

} // namespace

RetakeFillerWords RetakeFillerWords::make(std::vector<std::string> leading, std::vector<std::string> wholePhrase,
                                          std::vector<std::string> particles, std::vector<std::string> exclamations) {
    return {longestFirst(std::move(leading)), longestFirst(std::move(wholePhrase)), longestFirst(std::move(particles)),
            longestFirst(std::move(exclamations))};
}

const RetakeFillerWords& RetakeFillerWords::thaiDefault() {
    static const RetakeFillerWords words = make(
        {"เอ่อ", "เออ", "อ่า", "อ่ะ", "เอ่", "อืม", "อื้ม", "แบบว่า", "คือแบบ", "เนี่ย", "เนี้ย"},
        {"เอ่อ", "เออ", "อ่า", "อ่ะ", "อะ", "เอ่", "อืม", "อื้ม", "อือ", "หือ", "แบบว่า", "คือแบบ", "แบบ", "ก็คือ", "คือ",
         "ก็", "เนี่ย", "เนี้ย", "นี่", "เนาะ", "โอเค", "โอเคครับ", "อ่าห์"},
        {"นะครับผม", "ครับผม", "นะครับ", "ครับ", "นะคะ", "นะค่ะ", "ค่ะ", "คะ", "นะฮะ", "ฮะ", "นะจ๊ะ", "จ้ะ", "จ้า", "นะ",
         "อ่ะ", "เนาะ", "น่ะ", "ป่ะ"},
        {"อื้อหือ", "อือหือ", "โอ้โห", "โอ้โฮ", "โห", "โฮ", "ว้าว", "วู้", "โอ้ย", "อุ้ย", "เฮ้ย", "อ้าว", "หืม", "อ๋อ", "ดูดิ",
         "ดูสิ"});
    return words;
}

bool RetakeFillerWords::consumes(std::string_view text, const std::vector<std::string>& words) {
    const CharacterText characters(RetakeThaiText::stripPunctuation(text));
    if (characters.byteSize() == 0)
        return true;
    const std::vector<std::string>& cleaned = cleanedWords(words);
    // consumed[b]: the rest of the text from byte b is a string of words.
    // Decided from the end, so every position is decided once.
    const std::size_t size = characters.byteSize();
    std::vector<char> consumed(size + 1, 0);
    consumed[size] = 1;
    for (std::size_t at = size; at-- > 0;) {
        if (!characters.isBoundary(at))
            continue;
        for (const std::string& word : cleaned) {
            if (characters.wordAt(at, word) && consumed[at + word.size()]) {
                consumed[at] = 1;
                break;
            }
        }
    }
    return consumed[0] != 0;
}

bool RetakeFillerWords::isFillerOnly(std::string_view text) const {
    return consumes(text, joined({&wholePhrase, &particles}));
}

bool RetakeFillerWords::isExclamationOnly(std::string_view text) const {
    return consumes(text, joined({&exclamations, &wholePhrase, &particles})) && !isFillerOnly(text);
}

bool RetakeFillerWords::isFillerOrExclamationOnly(std::string_view text) const {
    return consumes(text, joined({&exclamations, &wholePhrase, &particles}));
}

std::string RetakeFillerWords::stripLeading(std::string_view text) const { return stripEnd(text, leading, true); }

std::string RetakeFillerWords::stripTrailingParticles(std::string_view text) const {
    return stripEnd(text, particles, false);
}

Result<RetakeFillerWords> JSONCoding<RetakeFillerWords>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch(typeName(), json);
    using List = std::vector<std::string>;
    Result<List> leading = decodeField<List>(json, "leading", decoder);
    if (!leading)
        return leading.error();
    Result<List> wholePhrase = decodeField<List>(json, "wholePhrase", decoder);
    if (!wholePhrase)
        return wholePhrase.error();
    Result<List> particles = decodeField<List>(json, "particles", decoder);
    if (!particles)
        return particles.error();
    Result<List> exclamations = decodeField<List>(json, "exclamations", decoder);
    if (!exclamations)
        return exclamations.error();
    return RetakeFillerWords{std::move(*leading), std::move(*wholePhrase), std::move(*particles),
                             std::move(*exclamations)};
}

JSONValue JSONCoding<RetakeFillerWords>::encode(const RetakeFillerWords& value) {
    JSONValue::Object out;
    encodeField(out, "leading", value.leading);
    encodeField(out, "wholePhrase", value.wholePhrase);
    encodeField(out, "particles", value.particles);
    encodeField(out, "exclamations", value.exclamations);
    return out;
}

} // namespace rediv

