#include "timeline/timeline_document.h"

namespace rediv {

std::vector<std::optional<ByteRange>> TimelineDocument::wordRanges(const std::vector<OverlayWordTime>& words,
                                                                   std::string_view text) {
    std::vector<std::optional<ByteRange>> ranges;
    ranges.reserve(words.size());
    std::size_t cursor = 0;
    for (const OverlayWordTime& word : words) {
        const std::size_t found = word.text.empty() ? std::string_view::npos : text.find(word.text, cursor);
        if (found == std::string_view::npos) {
            ranges.emplace_back(std::nullopt);
            continue;
        }
        cursor = found + word.text.size();
        ranges.emplace_back(ByteRange{found, cursor});
    }
    return ranges;
}

} // namespace rediv
