#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rediv {

// The word-level transcripts of a project's source clips, keyed by clip name
// in lower case. Times are seconds in the source file.
struct SourceTranscripts {
    struct Word {
        std::string text;
        double start = 0;
        double end = 0;
        friend bool operator==(const Word&, const Word&) = default;
    };

    std::map<std::string, std::vector<Word>> words;

    void add(const std::string& clip, std::vector<Word> clipWords);
    // The clip's words overlapping from…to narrowed by 0.02 s at each end,
    // joined without separator and trimmed; cut to `limit` characters with
    // "…" added. Nothing when no word overlaps.
    std::optional<std::string> text(const std::string& clip, double from, double to, std::size_t limit) const;
};

} // namespace rediv
