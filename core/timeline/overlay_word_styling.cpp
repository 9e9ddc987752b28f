#include "timeline/overlay_item.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "timeline/canonical_text.h"

namespace rediv {
namespace {

bool overlaps(TextRange a, TextRange b) {
    return std::min(a.end(), b.end()) - std::max(a.location, b.location) >= 1;
}

bool overlapsAny(TextRange range, const std::vector<TextRange>& taken) {
    return std::any_of(taken.begin(), taken.end(), [&](const TextRange& t) { return overlaps(range, t); });
}

bool sameLook(const OverlayWordColor& a, const OverlayWordColor& b) {
    return a.hex == b.hex && a.background == b.background && a.italic == b.italic && a.scale == b.scale;
}

bool nearOne(double scale) { return std::abs(scale - 1) < 0.001; }

void apply(const WordStyleChange& change, OverlayWordColor& style) {
    switch (change.kind) {
    case WordStyleChange::Kind::colour: style.hex = change.text; break;
    case WordStyleChange::Kind::background: style.background = change.text; break;
    case WordStyleChange::Kind::italic:
        style.italic = change.on ? std::optional<bool>(true) : std::nullopt;
        break;
    case WordStyleChange::Kind::scale:
        style.scale = change.value && !nearOne(*change.value) ? change.value : std::nullopt;
        break;
    case WordStyleChange::Kind::clear: style = OverlayWordColor{}; break;
    }
}

std::string replacedAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

std::string OverlayItem::displayText() const {
    std::string joined;
    for (const std::string& line : TitleText::lines(text)) {
        if (!joined.empty())
            joined += '\n';
        joined += line;
    }
    return joined;
}

std::string OverlayItem::linesForEditing(std::string_view text) { return replacedAll(std::string(text), "|", "\n"); }

std::string OverlayItem::linesOnOneRow(std::string_view text) {
    return replacedAll(replacedAll(std::string(text), "\r\n", "|"), "\n", "|");
}

std::vector<ColourableWord> OverlayItem::colourableWords() const {
    const std::string display = displayText();
    const icu::UnicodeString d = utf16Text(display);
    const CanonicalText canonical(d);
    std::vector<ColourableWord> words;
    for (const TextRange& range : TitleText::wordRanges(display)) {
        const TextRange trimmed = trimmedRange(d, range);
        if (trimmed.length < 1)
            continue;
        const icu::UnicodeString word =
            d.tempSubString(static_cast<std::int32_t>(trimmed.location), static_cast<std::int32_t>(trimmed.length));
        const std::optional<TextRange> found = canonical.find(word, range.location, range.length);
        words.push_back({found.value_or(range), utf8Text(word)});
    }
    return words;
}

std::vector<TextRange> OverlayItem::colourRanges(std::string_view word) const {
    const icu::UnicodeString raw = utf16Text(word);
    const TextRange kept = trimmedRange(raw, {0, raw.length()});
    if (kept.length < 1)
        return {};
    const icu::UnicodeString needle =
        raw.tempSubString(static_cast<std::int32_t>(kept.location), static_cast<std::int32_t>(kept.length));
    const icu::UnicodeString wanted = CanonicalText::decomposed(needle);

    const std::vector<ColourableWord> words = colourableWords();
    std::vector<TextRange> whole;
    for (const ColourableWord& w : words)
        if (CanonicalText::decomposed(utf16Text(w.word)) == wanted)
            whole.push_back(w.range);
    if (!whole.empty())
        return whole;

    const icu::UnicodeString d = utf16Text(displayText());
    const CanonicalText canonical(d);
    const std::int64_t length = d.length();
    std::vector<TextRange> found;
    for (std::int64_t p = 0; p < length;) {
        const std::optional<TextRange> at = canonical.find(needle, p, length - p);
        if (!at)
            break;
        found.push_back(*at);
        p = at->end();
    }
    if (found.empty())
        return {};

    std::set<std::int64_t> starts;
    std::set<std::int64_t> ends;
    for (const ColourableWord& w : words) {
        starts.insert(w.range.location);
        ends.insert(w.range.end());
    }
    std::vector<TextRange> aligned;
    for (const TextRange& r : found)
        if (starts.contains(r.location) && ends.contains(r.end()))
            aligned.push_back(r);
    if (!aligned.empty())
        return aligned;

    const std::vector<std::int64_t> bounds = characterBoundaries(d);
    const std::set<std::int64_t> boundary(bounds.begin(), bounds.end());
    std::vector<TextRange> characters;
    for (const TextRange& r : found)
        if (boundary.contains(r.location) && boundary.contains(r.end()))
            characters.push_back(r);
    return characters;
}

std::vector<std::pair<TextRange, OverlayWordColor>> OverlayItem::resolvedWordStyles(
    std::optional<std::string_view> on) const {
    std::vector<std::pair<TextRange, OverlayWordColor>> result;
    if (!wordColors || wordColors->empty())
        return result;
    const icu::UnicodeString d = utf16Text(on ? *on : std::string_view(displayText()));
    const CanonicalText canonical(d);
    const std::int64_t length = d.length();
    std::vector<TextRange> taken;
    for (const OverlayWordColor& entry : *wordColors) {
        if (entry.word.empty() || entry.isPlain())
            continue;
        const icu::UnicodeString word = utf16Text(entry.word);
        const std::int64_t n = word.length();
        std::optional<TextRange> chosen;
        // start + n is never formed: a stored start may be near the 64-bit limit.
        const TextRange hinted{entry.start, n};
        if (entry.start >= 0 && n <= length && entry.start <= length - n && canonical.equals(hinted, word) &&
            !overlapsAny(hinted, taken))
            chosen = hinted;
        for (std::int64_t p = 0; !chosen && p < length;) {
            const std::optional<TextRange> at = canonical.find(word, p, length - p);
            if (!at)
                break;
            if (!overlapsAny(*at, taken))
                chosen = at;
            p = at->end();
        }
        if (!chosen)
            continue;
        taken.push_back(*chosen);
        OverlayWordColor placed = entry;
        placed.start = chosen->location;
        result.push_back({*chosen, std::move(placed)});
    }
    return result;
}

std::vector<std::pair<TextRange, std::string>> OverlayItem::resolvedWordColors(std::optional<std::string_view> on) const {
    std::vector<std::pair<TextRange, std::string>> colours;
    for (const auto& [range, style] : resolvedWordStyles(on))
        if (style.hex)
            colours.push_back({range, *style.hex});
    return colours;
}

void OverlayItem::setWordStyle(const WordStyleChange& change, const std::vector<TextRange>& ranges) {
    const std::string display = displayText();
    const icu::UnicodeString d = utf16Text(display);
    const std::int64_t length = d.length();
    if (length < 1) {
        wordColors.reset();
        return;
    }
    std::vector<std::optional<OverlayWordColor>> units(static_cast<std::size_t>(length));
    for (const auto& [range, style] : resolvedWordStyles(display)) {
        if (range.end() > length)
            continue;
        for (std::int64_t u = range.location; u < range.end(); ++u)
            units[static_cast<std::size_t>(u)] = style;
    }
    for (const TextRange& range : ranges) {
        if (range.location == TextRange::notFound || range.location < 0 || range.length < 1 ||
            range.location > length || range.length > length - range.location)
            continue;
        for (std::int64_t u = range.location; u < range.end(); ++u) {
            std::optional<OverlayWordColor>& unit = units[static_cast<std::size_t>(u)];
            OverlayWordColor style = unit.value_or(OverlayWordColor{});
            apply(change, style);
            unit = style.isPlain() ? std::nullopt : std::optional<OverlayWordColor>(style);
        }
    }
    std::vector<OverlayWordColor> rebuilt;
    for (std::int64_t i = 0; i < length;) {
        const std::optional<OverlayWordColor>& first = units[static_cast<std::size_t>(i)];
        if (!first) {
            ++i;
            continue;
        }
        std::int64_t j = i + 1;
        while (j < length && units[static_cast<std::size_t>(j)] && sameLook(*units[static_cast<std::size_t>(j)], *first) &&
               d.charAt(static_cast<std::int32_t>(j)) != u'\n')
            ++j;
        const TextRange word = trimmedRange(d, {i, j - i});
        if (word.length > 0) {
            OverlayWordColor entry = *first;
            entry.start = i;
            entry.word = utf8Text(
                d.tempSubString(static_cast<std::int32_t>(word.location), static_cast<std::int32_t>(word.length)));
            rebuilt.push_back(std::move(entry));
        }
        i = j;
    }
    if (rebuilt.empty())
        wordColors.reset();
    else
        wordColors = std::move(rebuilt);
}

void OverlayItem::setWordColor(std::optional<std::string> hex, const std::vector<TextRange>& ranges) {
    setWordStyle(WordStyleChange::colour(std::move(hex)), ranges);
}

bool OverlayItem::hasShapedWords() const {
    if (!wordColors)
        return false;
    return std::any_of(wordColors->begin(), wordColors->end(), [](const OverlayWordColor& entry) {
        return entry.italic == true || (entry.scale && !nearOne(*entry.scale)) || entry.background.has_value();
    });
}

} // namespace rediv
