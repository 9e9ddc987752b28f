#include "timeline/text_find.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include <unicode/utf8.h>

#include "base/graphemes.h"
#include "base/unicode_text.h"
#include "base/utf8_repair.h"
#include "timeline/timeline_document.h"
#include "timeline/transcript_document.h"

namespace rediv::TextFind {
namespace {

constexpr char32_t kSaraAm = 0x0E33;
constexpr char32_t kNikhahit = 0x0E4D;
constexpr char32_t kSaraAa = 0x0E32;

// The scalars of valid UTF-8 with the byte offset of each (and of the end).
struct Scalars {
    std::u32string values;
    std::vector<std::size_t> offsets;
};

Scalars decode(std::string_view text) {
    Scalars out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        out.offsets.push_back(static_cast<std::size_t>(i));
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        out.values.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    out.offsets.push_back(text.size());
    return out;
}

bool isDropped(char32_t c) {
    switch (c) {
    case 0x09: case 0x0A: case 0x0D: case 0x20: case 0x7C: case 0xA0:
    case 0x200B: case 0x200C: case 0x200D: case 0x2060: case 0xFEFF:
        return true;
    default:
        return false;
    }
}

Folded foldScalars(const std::u32string& source) {
    Folded folded;
    for (std::size_t i = 0; i < source.size();) {
        const char32_t c = source[i];
        const bool hasNext = i + 1 < source.size();
        if (isDropped(c)) {
            i += 1;
        } else if (c == kNikhahit && hasNext && source[i + 1] == kSaraAa) {
            folded.scalars.push_back(kSaraAm);
            folded.origins.emplace_back(i, i + 2);
            i += 2;
        } else if (c == kSaraAm && hasNext && isToneMark(source[i + 1])) {
            folded.scalars.push_back(source[i + 1]);
            folded.origins.emplace_back(i + 1, i + 2);
            folded.scalars.push_back(kSaraAm);
            folded.origins.emplace_back(i, i + 1);
            i += 2;
        } else {
            char32_t out = c;
            if (c >= 0x0E50 && c <= 0x0E59)
                out = U'0' + (c - 0x0E50);
            else if (c >= U'A' && c <= U'Z')
                out = c - U'A' + U'a';
            folded.scalars.push_back(out);
            folded.origins.emplace_back(i, i + 1);
            i += 1;
        }
    }
    return folded;
}

bool isAsciiAlnum(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'); }

bool hasGapAfter(const Folded& folded, std::size_t k) { return folded.origins[k].second < folded.origins[k + 1].first; }

// std::round rounds halves away from zero.
std::int64_t roundedHalfAway(double value) { return static_cast<std::int64_t>(std::round(value)); }

} // namespace

bool isToneMark(char32_t scalar) { return scalar >= 0x0E48 && scalar <= 0x0E4B; }
bool isLatinScalar(char32_t scalar) { return (scalar >= U'a' && scalar <= U'z') || (scalar >= U'0' && scalar <= U'9'); }

bool isLatinWordChar(std::string_view character) {
    if (character.empty())
        return false;
    const auto first = static_cast<unsigned char>(character.front());
    return first < 0x80 && isAsciiAlnum(first);
}

Folded fold(std::string_view text) { return foldScalars(decode(text).values); }

bool crossesLatinGap(const Folded& haystack, std::size_t at, const Folded& query) {
    const std::size_t n = query.scalars.size();
    if (n < 2 || at + n > haystack.scalars.size())
        return false;
    for (std::size_t j = 0; j + 1 < n; ++j) {
        if (hasGapAfter(haystack, at + j) && isLatinScalar(haystack.scalars[at + j]) &&
            isLatinScalar(haystack.scalars[at + j + 1]) && !hasGapAfter(query, j))
            return true;
    }
    return false;
}

std::vector<ByteRange> ranges(std::string_view query, std::string_view text, bool wholeWord) {
    if (!isValidUTF8(query) || !isValidUTF8(text))
        return {};
    const Folded needle = fold(query);
    const std::size_t n = needle.scalars.size();
    if (n == 0)
        return {};
    const Scalars source = decode(text);
    const Folded haystack = foldScalars(source.values);
    if (haystack.scalars.size() < n)
        return {};
    const std::vector<std::string> queryCharacters = Graphemes::split(query);
    const bool latinQuery = std::any_of(queryCharacters.begin(), queryCharacters.end(),
                                        [](const std::string& c) { return isLatinWordChar(c); });
    const bool wordTest = wholeWord && latinQuery;
    const std::vector<std::size_t> boundaryList = Graphemes::boundariesOfValid(text);
    std::vector<bool> boundary(text.size() + 1, false);
    for (std::size_t b : boundaryList)
        boundary[b] = true;

    std::vector<ByteRange> found;
    for (std::size_t i = 0; i + n <= haystack.scalars.size();) {
        if (haystack.scalars.compare(i, n, needle.scalars) != 0 || crossesLatinGap(haystack, i, needle)) {
            ++i;
            continue;
        }
        std::size_t hi = 0;
        for (std::size_t j = i; j < i + n; ++j)
            hi = std::max(hi, haystack.origins[j].second);
        const std::size_t lower = source.offsets[haystack.origins[i].first];
        const std::size_t upper = source.offsets[hi];
        if (!boundary[lower] || !boundary[upper] || upper <= lower) {
            ++i;
            continue;
        }
        if (wordTest) {
            auto at = std::lower_bound(boundaryList.begin(), boundaryList.end(), lower);
            const bool latinBefore = at != boundaryList.begin() && isLatinWordChar(text.substr(*(at - 1), lower - *(at - 1)));
            const bool latinAfter = upper < text.size() && isLatinWordChar(text.substr(upper));
            if (latinBefore || latinAfter) {
                ++i;
                continue;
            }
        }
        found.push_back({lower, upper});
        i += n;
    }
    return found;
}

std::string replacing(std::string_view text, std::vector<ByteRange> spans, std::string_view replacement,
                      bool keepBreaks) {
    std::stable_sort(spans.begin(), spans.end(), [](const ByteRange& a, const ByteRange& b) { return a.lower < b.lower; });
    std::string out;
    std::size_t cursor = 0;
    for (const ByteRange& range : spans) {
        const std::size_t lower = std::min(range.lower, text.size());
        const std::size_t upper = std::clamp(range.upper, lower, text.size());
        if (lower < cursor)
            continue;
        out.append(text.substr(cursor, lower - cursor));
        if (keepBreaks)
            out += withBreaks(text.substr(lower, upper - lower), replacement);
        else
            out.append(replacement);
        cursor = upper;
    }
    out.append(text.substr(std::min(cursor, text.size())));
    return out;
}

std::string withBreaks(std::string_view matched, std::string_view replacement) {
    std::vector<std::pair<std::int64_t, std::string>> breaks;
    std::int64_t counter = 0;
    for (const std::string& character : Graphemes::split(matched)) {
        if (character == "|" || character == "\n")
            breaks.emplace_back(counter, character);
        else
            ++counter;
    }
    if (breaks.empty())
        return std::string(replacement);
    std::vector<std::string> characters = Graphemes::split(replacement);
    const auto length = static_cast<std::int64_t>(characters.size());
    for (auto it = breaks.rbegin(); it != breaks.rend(); ++it) {
        const std::int64_t wanted =
            counter == 0 ? length
                         : roundedHalfAway(static_cast<double>(it->first) / static_cast<double>(counter) *
                                           static_cast<double>(length));
        const std::int64_t at = std::clamp<std::int64_t>(wanted, 0, static_cast<std::int64_t>(characters.size()));
        characters.insert(characters.begin() + at, it->second);
    }
    std::string out;
    for (const std::string& character : characters)
        out += character;
    return out;
}

std::string tidy(std::string_view text) {
    std::string out(UnicodeText::trimmed(text));
    for (std::size_t at = out.find("  "); at != std::string::npos; at = out.find("  ", at))
        out.erase(at, 1);
    return out;
}

std::vector<std::vector<std::size_t>> tokenMatches(std::string_view query, const std::vector<TranscriptToken>& tokens,
                                                   bool wholeWord) {
    if (tokens.empty() || fold(query).scalars.empty())
        return {};
    std::string joined;
    std::vector<ByteRange> places;
    for (const TranscriptToken& token : tokens) {
        if (!joined.empty() || !places.empty())
            joined += ' ';
        places.push_back({joined.size(), joined.size() + token.text.size()});
        joined += token.text;
    }
    std::vector<std::vector<std::size_t>> out;
    std::size_t first = 0;
    for (const ByteRange& match : ranges(query, joined, wholeWord)) {
        std::vector<std::size_t> covered;
        for (std::size_t k = first; k < places.size() && places[k].lower < match.upper; ++k) {
            if (places[k].upper > match.lower && !places[k].isEmpty())
                covered.push_back(k);
        }
        if (!covered.empty()) {
            first = covered.front();
            out.push_back(std::move(covered));
        }
    }
    return out;
}

std::optional<std::vector<OverlayWordTime>> retimedWords(const std::optional<std::vector<OverlayWordTime>>& words,
                                                         std::string_view text, const std::vector<ByteRange>& replaced,
                                                         std::string_view replacement) {
    if (!words || words->empty())
        return words;
    const std::vector<std::optional<ByteRange>> located = TimelineDocument::wordRanges(*words, text);
    struct Span {
        ByteRange range;
        std::optional<std::pair<std::size_t, std::size_t>> set;
    };
    std::vector<ByteRange> sorted = replaced;
    std::stable_sort(sorted.begin(), sorted.end(), [](const ByteRange& a, const ByteRange& b) { return a.lower < b.lower; });
    std::vector<Span> spans;
    for (const ByteRange& m : sorted) {
        Span span{m, std::nullopt};
        for (std::size_t k = 0; k < located.size(); ++k) {
            if (!located[k] || !located[k]->overlaps(m))
                continue;
            span.range.lower = std::min(span.range.lower, located[k]->lower);
            span.range.upper = std::max(span.range.upper, located[k]->upper);
            span.set = span.set ? std::pair{span.set->first, k} : std::pair{k, k};
        }
        if (!spans.empty() && span.range.lower < spans.back().range.upper) {
            Span& previous = spans.back();
            previous.range.lower = std::min(previous.range.lower, span.range.lower);
            previous.range.upper = std::max(previous.range.upper, span.range.upper);
            if (previous.set && span.set)
                previous.set = std::pair{std::min(previous.set->first, span.set->first),
                                         std::max(previous.set->second, span.set->second)};
            else if (span.set)
                previous.set = span.set;
        } else {
            spans.push_back(span);
        }
    }
    std::vector<bool> consumed(words->size(), false);
    std::map<std::size_t, const Span*> filed;
    for (const Span& span : spans) {
        if (!span.set)
            continue;
        for (std::size_t k = span.set->first; k <= span.set->second; ++k)
            consumed[k] = true;
        filed.emplace(span.set->first, &span);
    }
    std::vector<OverlayWordTime> out;
    for (std::size_t k = 0; k < words->size(); ++k) {
        auto span = filed.find(k);
        if (span != filed.end()) {
            const ByteRange whole = span->second->range;
            const std::size_t upper = std::min(whole.upper, text.size());
            const std::string_view piece = text.substr(std::min(whole.lower, upper), upper - std::min(whole.lower, upper));
            std::vector<ByteRange> inside;
            for (const ByteRange& r : sorted) {
                if (r.lower >= whole.lower && r.lower < whole.upper)
                    inside.push_back({r.lower - whole.lower, std::min(r.upper, whole.upper) - whole.lower});
            }
            const std::string newText = tidy(replacing(piece, inside, replacement));
            if (!newText.empty())
                out.push_back({newText, (*words)[span->second->set->first].start, (*words)[span->second->set->second].end});
            continue;
        }
        if (!consumed[k])
            out.push_back((*words)[k]);
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

} // namespace rediv::TextFind
