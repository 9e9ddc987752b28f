#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// One clip's speech as timed sentences of timed words, in the clip's own
// seconds, read from the clip's word transcript file.
struct RetakeTranscript {
    struct Word {
        std::string text; // as written in the file, not trimmed
        double start = 0;
        double end = 0; // never below start

        friend bool operator==(const Word&, const Word&) = default;
    };

    struct Sentence {
        std::string text; // trimmed of white space and line breaks
        double start = 0;
        double end = 0;
        std::vector<Word> words;

        // end - start, or 0 when that is negative or not a number.
        double duration() const;
        friend bool operator==(const Sentence&, const Sentence&) = default;
    };

    std::string clip;    // the source file's name without its extension
    double duration = 0; // 0 for an empty transcript
    std::vector<Sentence> sentences;

    // The transcript of a file's bytes: nothing when they are not a JSON
    // object or "words" holds no word. Never fails otherwise.
    static std::optional<RetakeTranscript> parse(std::string clip, std::string_view data);
    // One transcript per source, in order; a source without a readable,
    // parsable transcript file gets an empty one under its clip name.
    static std::vector<RetakeTranscript> load(const std::filesystem::path& projectDir,
                                              const std::vector<std::filesystem::path>& sources);

    friend bool operator==(const RetakeTranscript&, const RetakeTranscript&) = default;
};

// A clip's name: the source's last path component without its extension.
std::string clipName(const std::filesystem::path& source);

} // namespace rediv
