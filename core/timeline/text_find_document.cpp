#include <algorithm>
#include <cmath>

#include "timeline/text_find.h"
#include "timeline/timeline_document.h"

namespace rediv {

std::optional<std::size_t> TimelineDocument::titleIndex(double near) const {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        const OverlayItem& item = overlays[i];
        if (item.kind != OverlayKind::text || item.isCutAway())
            continue;
        if (!best || std::abs(item.start - near) < std::abs(overlays[*best].start - near))
            best = i;
    }
    if (!best)
        return std::nullopt;
    const OverlayItem& title = overlays[*best];
    if (std::abs(title.start - near) < 0.35 || title.contains(near))
        return best;
    return std::nullopt;
}

std::vector<TextFindMatch> TimelineDocument::findText(std::string_view query, TextFindScope scope,
                                                      bool wholeWord) const {
    if (TextFind::fold(query).scalars.empty())
        return {};
    std::vector<TextFindMatch> matches;
    for (const OverlayItem& item : overlays) {
        if (item.isCutAway() || !TextFindScopes::includes(scope, item.kind) || item.text.empty())
            continue;
        std::int64_t occurrence = 0;
        for (const ByteRange& range : TextFind::ranges(query, item.text, wholeWord)) {
            const std::string_view text = item.text;
            const std::int64_t location = TitleText::utf16Length(text.substr(0, range.lower));
            const std::int64_t length = TitleText::utf16Length(text.substr(range.lower, range.upper - range.lower));
            matches.push_back({item.id, occurrence++, item.kind, item.start, item.end(), item.text, location, length});
        }
    }
    std::stable_sort(matches.begin(), matches.end(), [](const TextFindMatch& a, const TextFindMatch& b) {
        if (a.start != b.start)
            return a.start < b.start;
        const bool captionA = a.kind == OverlayKind::caption;
        const bool captionB = b.kind == OverlayKind::caption;
        if (captionA != captionB)
            return captionA;
        return a.location < b.location;
    });
    return matches;
}

} // namespace rediv
