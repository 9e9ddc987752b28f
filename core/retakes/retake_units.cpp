#include "retakes/retake_units.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <utility>

#include "base/assert.h"
#include "retakes/retake_noise.h"
#include "retakes/retake_text.h"
#include "retakes/retake_unicode.h"

namespace rediv::RetakeFinder {

using RetakeUnicode::Scalars;

namespace {

struct CountWord {
    std::u32string_view word;
    int value;
};

constexpr std::array<CountWord, 21> kCountWords{{
    {U"หนึ่ง", 1}, {U"นึง", 1}, {U"สอง", 2}, {U"สาม", 3}, {U"สี่", 4}, {U"ห้า", 5}, {U"one", 1},
    {U"two", 2},   {U"three", 3}, {U"four", 4}, {U"five", 5}, {U"1", 1},   {U"2", 2},   {U"3", 3},
    {U"4", 4},     {U"5", 5},   {U"๑", 1},   {U"๒", 2},   {U"๓", 3},   {U"๔", 4},   {U"๕", 5},
}};

constexpr std::array<std::u32string_view, 9> kStartWords{U"แอ็คชั่น", U"แอคชั่น", U"แอ๊คชั่น", U"แอ็กชัน", U"แอคชัน",
                                                          U"action",   U"เริ่ม",   U"ไป",      U"เอ้า"};

constexpr std::array<std::u32string_view, 18> kNumberWords{
    U"หนึ่ง", U"สอง", U"สาม", U"สี่", U"ห้า", U"หก", U"เจ็ด", U"แปด", U"เก้า",
    U"สิบ",  U"ร้อย", U"พัน", U"หมื่น", U"แสน", U"ล้าน", U"ยี่", U"เอ็ด", U"ครึ่ง"};

bool wordAt(const Scalars& s, std::size_t at, std::u32string_view word) {
    return at + word.size() <= s.size() && std::u32string_view(s).substr(at, word.size()) == word;
}

// A scalar that stripping punctuation removes.
bool isGap(char32_t c) { return RetakeUnicode::isSpaceLike(c) || RetakeUnicode::isPunctuationLike(c); }

std::size_t spokenScalars(std::string_view text) { return RetakeUnicode::scalarCount(RetakeThaiText::stripPunctuation(text)); }

bool isDigitLike(char32_t c) { return RetakeUnicode::isNumeric(c) || (c <= 0x7F && RetakeUnicode::isAlphabetic(c)); }

// The laugh pattern, compiled once, in UTF mode and anchored at both ends.
class LaughPattern {
public:
    LaughPattern() {
        static constexpr std::string_view pattern = "^(ฮ่า|ฮ่ะ|ฮะ|ฮา|ฮิ|อิ|ha|he|hah|heh|hee|ho|5{3,})+$";
        int error = 0;
        PCRE2_SIZE offset = 0;
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_UTF, &error,
                               &offset, nullptr);
    }
    ~LaughPattern() { pcre2_code_free(m_code); }
    LaughPattern(const LaughPattern&) = delete;
    LaughPattern& operator=(const LaughPattern&) = delete;

    bool matches(std::string_view text) const {
        if (m_code == nullptr)
            return false;
        pcre2_match_data* data = pcre2_match_data_create_from_pattern(m_code, nullptr);
        if (data == nullptr)
            return false;
        const int rc = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data, nullptr);
        pcre2_match_data_free(data);
        return rc >= 0;
    }

private:
    pcre2_code* m_code = nullptr;
};

bool containsAny(const RetakeUnicode::CharacterText& flat, const std::vector<std::string>& words) {
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return flat.containsWord(w); });
}

bool hasTailCue(const RetakeUnicode::CharacterText& flat, const std::vector<std::string>& cues) {
    for (const std::string& word : cues) {
        const std::size_t at = flat.lastWord(word);
        if (at == std::string::npos)
            continue;
        const std::size_t before = flat.charactersBefore(at);
        const std::size_t after = flat.characterCount() - flat.charactersBefore(at + word.size());
        if (after < 7 && before >= 8)
            return true;
    }
    return false;
}

std::optional<Unit> unitOf(const RetakeTranscript& t, int clipIndex, int index, const RetakeFinderOptions& o) {
    const RetakeTranscript::Sentence& s = t.sentences[static_cast<std::size_t>(index)];
    if (!(s.start < t.duration) || !(s.end > s.start))
        return std::nullopt;
    Unit unit;
    unit.laugh = isLaugh(s.text);
    if (!unit.laugh && RetakeNoiseCheck::isNoise(s.text))
        return std::nullopt;
    const std::string trimmed = RetakeUnicode::trimBlank(s.text);
    std::string body = trimmed;
    unit.start = s.start;
    if (std::optional<CountIn> c = countInHead(trimmed)) {
        const Scalars all = RetakeUnicode::scalars(trimmed);
        const std::string rest =
            RetakeUnicode::trimBlank(RetakeUnicode::utf8(std::u32string_view(all).substr(static_cast<std::size_t>(c->raw))));
        if (RetakeThaiText::stripPunctuation(rest).empty()) {
            unit.wholeCountIn = true;
        } else {
            const double h = std::min(timeOfScalar(c->bare, s), s.end - 0.2);
            unit.head = h;
            unit.start = h;
            body = rest;
        }
    }
    const std::string core = RetakeThaiText::core(body, o.fillers);
    const RetakeUnicode::CharacterText flat(RetakeUnicode::lowercased(RetakeThaiText::compact(body)));
    const RetakeUnicode::CharacterText coreText(core);

    unit.firstWord = s.start;
    unit.lastWord = s.end;
    bool anyWord = false;
    for (const RetakeTranscript::Word& word : s.words) {
        if (!(word.end >= unit.start) || RetakeUnicode::trimBlank(word.text).empty())
            continue;
        if (!anyWord)
            unit.firstWord = word.start;
        anyWord = true;
        unit.lastWord = word.end;
    }

    unit.clipIndex = clipIndex;
    unit.clip = t.clip;
    unit.sentence = index;
    unit.text = body;
    unit.end = std::min(t.duration, s.end);
    unit.lineStart = s.start;
    unit.skel = skeleton(core);
    unit.nums = numbers(core);
    unit.strong = containsAny(flat, o.strongCues);
    unit.weak = containsAny(flat, o.weakCues);
    unit.swear = containsAny(flat, o.profanity);
    unit.tailCue = hasTailCue(flat, o.strongCues);
    unit.hanging = std::any_of(o.hangingEndings.begin(), o.hangingEndings.end(),
                               [&](const std::string& w) { return coreText.endsWithWord(w); });
    return unit;
}

} // namespace

std::vector<Unit> units(const std::vector<RetakeTranscript>& clips, const RetakeFinderOptions& options) {
    std::vector<Unit> out;
    for (std::size_t c = 0; c < clips.size(); ++c) {
        for (std::size_t i = 0; i < clips[c].sentences.size(); ++i) {
            if (std::optional<Unit> unit = unitOf(clips[c], static_cast<int>(c), static_cast<int>(i), options))
                out.push_back(std::move(*unit));
        }
    }
    return out;
}

std::u32string skeleton(std::string_view core) {
    Scalars out;
    for (char32_t c : RetakeUnicode::scalars(RetakeUnicode::lowercased(core)))
        if (c < 0x0E47 || c > 0x0E4C)
            out.push_back(c);
    return out;
}

bool isLaugh(std::string_view text) {
    static const LaughPattern pattern;
    const std::string t = RetakeUnicode::lowercased(RetakeThaiText::stripPunctuation(text));
    return RetakeUnicode::scalarCount(t) >= 2 && pattern.matches(t);
}

std::optional<CountIn> countInHead(std::string_view text) {
    // One-to-one lower case, so offsets found here hold on the original text.
    const Scalars s = RetakeUnicode::lowerSimple(RetakeUnicode::scalars(text));
    const std::size_t n = s.size();
    std::size_t i = 0;
    int bare = 0;
    std::vector<int> values;
    while (true) {
        std::size_t j = i;
        while (j < n && isGap(s[j]))
            ++j;
        if (j >= n)
            break;
        const auto match = std::find_if(kCountWords.begin(), kCountWords.end(),
                                        [&](const CountWord& w) { return wordAt(s, j, w.word); });
        if (match == kCountWords.end())
            break;
        const std::size_t after = j + match->word.size();
        if (RetakeUnicode::isNumeric(match->word.front())) {
            const bool longerNumber = after < n && RetakeUnicode::isNumeric(s[after]);
            const bool range = after + 1 < n && s[after] == U'-' && RetakeUnicode::isNumeric(s[after + 1]);
            const bool numberBefore = j > 0 && RetakeUnicode::isNumeric(s[j - 1]);
            if (longerNumber || range || numberBefore)
                break;
        }
        values.push_back(match->value);
        bare += static_cast<int>(match->word.size());
        i = after;
    }
    if (values.size() < 2)
        return std::nullopt;
    const int step = values[1] - values[0];
    if (step != 1 && step != -1)
        return std::nullopt;
    for (std::size_t k = 1; k < values.size(); ++k)
        if (values[k] - values[k - 1] != step)
            return std::nullopt;
    std::size_t k = i;
    while (k < n && isGap(s[k]))
        ++k;
    for (std::u32string_view word : kStartWords)
        if (wordAt(s, k, word))
            return CountIn{bare + static_cast<int>(word.size()), static_cast<int>(k + word.size())};
    return CountIn{bare, static_cast<int>(i)};
}

double timeOfScalar(int n, const RetakeTranscript::Sentence& s) {
    const auto wanted = static_cast<std::size_t>(std::max(n, 0));
    std::size_t seen = 0;
    double last = s.start;
    bool trusted = true;
    for (const RetakeTranscript::Word& w : s.words) {
        const std::size_t k = spokenScalars(w.text);
        if (w.start > w.end || w.start < last - 0.01 || w.start < s.start - 0.5 || w.end > s.end + 0.5) {
            trusted = false;
            break;
        }
        if (k > 0 && seen >= wanted)
            return std::max(s.start, std::min(w.start, s.end));
        seen += k;
        last = w.start;
    }
    if (trusted && !s.words.empty() && seen >= wanted)
        return s.end;
    const double total = static_cast<double>(std::max<std::size_t>(1, spokenScalars(s.text)));
    return s.start + std::max(0.0, s.end - s.start) * std::min(static_cast<double>(wanted), total) / total;
}

std::vector<std::string> numbers(std::string_view core) {
    const Scalars s = RetakeUnicode::scalars(core);
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (RetakeUnicode::isNumeric(s[i])) {
            std::size_t j = i;
            while (j < s.size() && RetakeUnicode::isNumeric(s[j]))
                ++j;
            out.push_back(RetakeUnicode::utf8(std::u32string_view(s).substr(i, j - i)));
            i = j;
            continue;
        }
        const auto word = std::find_if(kNumberWords.begin(), kNumberWords.end(),
                                       [&](std::u32string_view w) { return wordAt(s, i, w); });
        if (word != kNumberWords.end()) {
            out.push_back(RetakeUnicode::utf8(*word));
            i += word->size();
        } else {
            ++i;
        }
    }
    return out;
}

std::vector<Hunk> differences(std::u32string_view a, std::u32string_view b) {
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    if (n == 0 && m == 0)
        return {};
    if (n == 0 || m == 0)
        return {Hunk{static_cast<int>(n), static_cast<int>(m), false, true}};
    REDIV_ASSERT(fitsRetakeTable(n, m), "differences beyond the table limit");

    // One byte a cell: which steps back reach the cell's distance. The
    // distances themselves live in two rolling rows.
    enum : unsigned char { kMatch = 1, kSubstitute = 2, kDelete = 4 };
    const std::size_t width = m + 1;
    std::vector<unsigned char> steps((n + 1) * width, 0);
    std::vector<std::size_t> previous(width);
    std::vector<std::size_t> current(width);
    for (std::size_t j = 0; j <= m; ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        current[0] = i;
        steps[i * width] = kDelete;
        for (std::size_t j = 1; j <= m; ++j) {
            const bool equal = a[i - 1] == b[j - 1];
            const std::size_t diagonal = previous[j - 1];
            const std::size_t d = std::min({previous[j] + 1, current[j - 1] + 1, diagonal + (equal ? 0 : 1)});
            current[j] = d;
            unsigned char cell = 0;
            if (equal && d == diagonal)
                cell |= kMatch;
            if (d == diagonal + 1)
                cell |= kSubstitute;
            if (d == previous[j] + 1)
                cell |= kDelete;
            steps[i * width + j] = cell;
        }
        std::swap(previous, current);
    }

    std::vector<Hunk> hunks;
    std::optional<Hunk> open;
    std::size_t i = n;
    std::size_t j = m;
    while (i > 0 || j > 0) {
        const unsigned char cell = steps[i * width + j];
        if (i > 0 && j > 0 && (cell & kMatch)) {
            if (open)
                hunks.push_back(*open);
            open.reset();
            --i;
            --j;
            continue;
        }
        if (!open)
            open = Hunk{0, 0, false, i == n && j == m};
        if (i > 0 && j > 0 && (cell & kSubstitute)) {
            ++open->a;
            ++open->b;
            open->digit = open->digit || isDigitLike(a[i - 1]) || isDigitLike(b[j - 1]);
            --i;
            --j;
        } else if (i > 0 && (cell & kDelete)) {
            ++open->a;
            open->digit = open->digit || isDigitLike(a[i - 1]);
            --i;
        } else {
            ++open->b;
            open->digit = open->digit || isDigitLike(b[j - 1]);
            --j;
        }
    }
    if (open)
        hunks.push_back(*open);
    std::reverse(hunks.begin(), hunks.end());
    return hunks;
}

double similarity(std::u32string_view a, std::u32string_view b) { return RetakeThaiText::editSimilarity(a, b); }

std::optional<Link> link(std::u32string_view a, std::u32string_view b, const std::vector<std::string>& numbersA,
                         const std::vector<std::string>& numbersB, const RetakeFinderOptions& options) {
    const std::size_t shorter = std::min(a.size(), b.size());
    const std::size_t longer = std::max(a.size(), b.size());
    if (shorter < 3 || !fitsRetakeTable(a.size(), b.size()))
        return std::nullopt;
    if (a == b)
        return Link::same;
    if (static_cast<double>(shorter) < options.minCoreScalars)
        return std::nullopt;

    const std::size_t cp = RetakeThaiText::commonPrefixLength(a, b);
    bool alike = cp > 5 && static_cast<double>(cp) >= 0.5 * static_cast<double>(shorter);
    if (!alike && shorter >= 8) {
        alike = similarity(a.substr(0, shorter), b.substr(0, shorter)) >= 0.78 ||
                (static_cast<double>(shorter) / static_cast<double>(longer) >= 0.6 && similarity(a, b) >= 0.75);
    }
    if (!alike)
        return std::nullopt;

    const std::size_t common = std::min(numbersA.size(), numbersB.size());
    if (!std::equal(numbersA.begin(), numbersA.begin() + static_cast<std::ptrdiff_t>(common), numbersB.begin()))
        return Link::variation;

    for (const Hunk& hunk : differences(a, b)) {
        if (hunk.digit)
            return Link::variation;
        if (hunk.a < 3 && hunk.b < 3)
            continue;
        const int lo = std::min(hunk.a, hunk.b);
        const int hi = std::max(hunk.a, hunk.b);
        if (lo < 3 && hi < 6)
            continue;
        if (hunk.atEnd) {
            if (lo > 3)
                return Link::variation;
            continue;
        }
        if ((hunk.a == 0 || hunk.b == 0) && static_cast<double>(hi) <= 0.4 * static_cast<double>(longer))
            continue;
        return Link::variation;
    }
    return Link::same;
}

} // namespace rediv::RetakeFinder
