#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rediv {

// The word-level transcripts of a project's source clips, keyed by clip name
// in lower case. Times are seconds in the source file.
class SourceTranscripts {
public:
    struct Word {
        std::string text;
        double start = 0;
        double end = 0;
        friend bool operator==(const Word&, const Word&) = default;
    };

    SourceTranscripts() = default;
    // Every readable "<clip>.json" of the project's "analyze/transcripts"
    // folder (regular files only, size-capped); a bad file is skipped. Never fails.
    static SourceTranscripts load(const std::filesystem::path& projectDir);

    // Sets a clip's words (sorted by start, stably).
    void add(const std::string& clip, std::vector<Word> clipWords);
    bool isEmpty() const { return m_byClip.empty(); }
    // The clip's words ending more than 0.02 s after `from` and starting more
    // than 0.02 s before `to`, joined without separator and trimmed; cut to
    // `limit` characters with "…" added (a negative limit acts as 0). Nothing
    // when no such word or only white space.
    std::optional<std::string> text(const std::string& clip, double from, double to, std::int64_t limit = 60) const;
    // The same for the clip named by a file URL's last path component without its extension.
    std::optional<std::string> textForURL(const std::string& url, double from, double to,
                                          std::int64_t limit = 60) const;

    // The words of one transcript file's text: "words" when not empty, else
    // "words_raw"; nothing when the text is no transcript (not an object, a
    // key of the wrong type, a word without "text", "start" or "end").
    static std::optional<std::vector<Word>> decodeFile(std::string_view bytes);

    friend bool operator==(const SourceTranscripts&, const SourceTranscripts&) = default;

private:
    std::map<std::string, std::vector<Word>> m_byClip;
};

} // namespace rediv
