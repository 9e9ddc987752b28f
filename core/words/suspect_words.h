#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rediv {

// One likely mis-heard stretch of a clip, at the times of the words it covers.
struct SuspectWord {
    std::string text;  // the words as transcribed
    std::string guess; // what was likely said; empty when unknown
    double start = 0;  // seconds, in the clip's own time
    double end = 0;

    friend bool operator==(const SuspectWord&, const SuspectWord&) = default;
};

// Marks the low-confidence words of a transcript for an agent, reads its
// answer back, finds each suspect among the clip's words and keeps them per
// clip in work/suspects/<clip>.json. None of these reports an error.
namespace SuspectWords {

struct Answer {
    struct Item {
        std::optional<std::string> text;
        std::optional<std::string> guess;
    };
    std::optional<std::vector<Item>> suspects;
};

struct Word {
    std::string text;
    double start = 0;
    double end = 0;
};

// The text of "words_raw" with each run of words below 0.5 between "⟦" and "⟧".
std::optional<std::string> marked(const std::filesystem::path& rawTranscript);
std::optional<Answer> decode(const std::filesystem::path& answerFile);
std::vector<SuspectWord> locate(const Answer& answer, const std::vector<Word>& words);
std::filesystem::path file(const std::filesystem::path& projectDir, std::string_view clip);
void save(const std::vector<SuspectWord>& suspects, const std::filesystem::path& projectDir, std::string_view clip);
std::vector<SuspectWord> load(const std::filesystem::path& projectDir, std::string_view clip);

} // namespace SuspectWords
} // namespace rediv
