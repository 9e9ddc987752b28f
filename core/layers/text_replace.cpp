#include <map>
#include <set>

#include "base/unicode_text.h"
#include "layers/layer_rows.h"
#include "timeline/text_find.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

struct Utf16Span {
    std::int64_t lower = 0;
    std::int64_t upper = 0;
    bool overlaps(const Utf16Span& other) const {
        return upper > lower && other.upper > other.lower && lower < other.upper && other.lower < upper;
    }
};

Utf16Span utf16Span(std::string_view text, const ByteRange& range) {
    const std::int64_t lower = TitleText::utf16Length(text.substr(0, range.lower));
    return {lower, lower + TitleText::utf16Length(text.substr(range.lower, range.upper - range.lower))};
}

std::string newTextOf(const OverlayItem& item, const std::vector<ByteRange>& ranges, std::string_view replacement) {
    if (item.kind == OverlayKind::caption)
        return TextFind::tidy(TextFind::replacing(item.text, ranges, replacement));
    return std::string(UnicodeText::trimmed(TextFind::replacing(item.text, ranges, replacement, true)));
}

// The caption's word times after the change, keeping only words still found in the new text.
std::optional<std::vector<OverlayWordTime>> wordTimesAfter(const OverlayItem& item, const std::vector<ByteRange>& ranges,
                                                           std::string_view replacement, const std::string& newText) {
    std::optional<std::vector<OverlayWordTime>> words =
        TextFind::retimedWords(item.wordTimes, item.text, ranges, replacement);
    if (!words)
        return std::nullopt;
    const std::vector<std::optional<ByteRange>> found = TimelineDocument::wordRanges(*words, newText);
    std::vector<OverlayWordTime> kept;
    for (std::size_t k = 0; k < words->size(); ++k) {
        if (found[k])
            kept.push_back((*words)[k]);
    }
    if (kept.empty())
        return std::nullopt;
    return kept;
}

void replaceInWordColours(OverlayItem& item, std::string_view query, std::string_view replacement, bool wholeWord,
                          const std::optional<std::vector<Utf16Span>>& touched) {
    if (!item.wordColors)
        return;
    std::vector<OverlayWordColor> colours;
    for (OverlayWordColor colour : *item.wordColors) {
        const Utf16Span span{colour.start, colour.start + std::max<std::int64_t>(1, TitleText::utf16Length(colour.word))};
        const bool inReach = !touched || std::any_of(touched->begin(), touched->end(),
                                                     [&](const Utf16Span& t) { return t.overlaps(span); });
        if (inReach) {
            const std::vector<ByteRange> found = TextFind::ranges(query, colour.word, wholeWord);
            if (!found.empty())
                colour.word = TextFind::replacing(colour.word, found, replacement);
        }
        if (!TextFindScopes::trimmedSpaces(colour.word).empty())
            colours.push_back(std::move(colour));
    }
    if (colours.empty())
        item.wordColors.reset();
    else
        item.wordColors = std::move(colours);
}

bool isEmptyTitle(const std::string& text) {
    std::string plain;
    for (char c : text) {
        if (c != '|')
            plain += c;
    }
    return UnicodeText::trimmed(plain).empty();
}

} // namespace

TextReplaceResult TimelineDocument::replaceText(std::string_view query, std::string_view replacement,
                                                TextFindScope scope, bool wholeWord,
                                                const std::optional<std::vector<TextFindMatch>>& only) {
    std::map<UUID, std::set<std::int64_t>> wanted;
    if (only) {
        for (const TextFindMatch& match : *only)
            wanted[match.overlayID].insert(match.occurrence);
    }
    TextReplaceResult result;
    std::vector<bool> removing(overlays.size(), false);
    bool anyRemoved = false;
    for (std::size_t index = 0; index < overlays.size(); ++index) {
        OverlayItem& item = overlays[index];
        if (item.isCutAway() || !TextFindScopes::includes(scope, item.kind))
            continue;
        auto chosen = wanted.find(item.id);
        if (only && chosen == wanted.end())
            continue;
        std::vector<ByteRange> ranges = TextFind::ranges(query, item.text, wholeWord);
        if (only) {
            std::vector<ByteRange> picked;
            for (std::size_t k = 0; k < ranges.size(); ++k) {
                if (chosen->second.contains(static_cast<std::int64_t>(k)))
                    picked.push_back(ranges[k]);
            }
            ranges = std::move(picked);
        }
        if (ranges.empty())
            continue;
        if (isLocked(*this, LayerItemRef::overlay(item.id))) {
            ++result.skippedLocked;
            continue;
        }
        std::string newText = newTextOf(item, ranges, replacement);
        if (UnicodeText::nfc(newText) == UnicodeText::nfc(item.text))
            continue;
        if (item.kind == OverlayKind::caption)
            item.wordTimes = wordTimesAfter(item, ranges, replacement, newText);
        std::optional<std::vector<Utf16Span>> touched;
        if (only) {
            touched.emplace();
            for (const ByteRange& range : ranges)
                touched->push_back(utf16Span(item.text, range));
        }
        replaceInWordColours(item, query, replacement, wholeWord, touched);
        item.text = std::move(newText);
        ++(item.kind == OverlayKind::caption ? result.captions : result.titles);
        if (isEmptyTitle(item.text)) {
            removing[index] = true;
            anyRemoved = true;
            ++result.removed;
        }
    }
    if (anyRemoved) {
        std::vector<OverlayItem> kept;
        for (std::size_t index = 0; index < overlays.size(); ++index) {
            if (!removing[index])
                kept.push_back(std::move(overlays[index]));
        }
        overlays = std::move(kept);
        pruneGroups();
    }
    return result;
}

} // namespace rediv
