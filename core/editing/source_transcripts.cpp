#include "editing/source_transcripts.h"

#include "base/text_case.h"
#include "platform/file_util.h"
#include "base/unicode_text.h"
#include "base/graphemes.h"

namespace rediv {
void SourceTranscripts::add(const std::string& clip, std::vector<Word> clipWords) {
    words[lowercased(clip)] = std::move(clipWords);
}

std::optional<std::string> SourceTranscripts::text(const std::string& clip, double from, double to,
                                                   std::size_t limit) const {
    auto found = words.find(lowercased(clip));
    if (found == words.end())
        return std::nullopt;
    const double lo = from + 0.02;
    const double hi = to - 0.02;
    std::string joined;
    bool any = false;
    for (const Word& word : found->second) {
        if (word.end > lo && word.start < hi) {
            joined += word.text;
            any = true;
        }
    }
    if (!any)
        return std::nullopt;
    joined = std::string(UnicodeText::trimmed(joined));
    if (joined.empty())
        return std::nullopt;
    if (Graphemes::count(joined) > limit)
        joined = Graphemes::prefix(joined, limit) + "\u2026";
    return joined;
}

} // namespace rediv
