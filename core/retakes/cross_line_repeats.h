#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "retakes/retake_fillers.h"
#include "retakes/retake_records.h"
#include "retakes/retake_rules.h"
#include "retakes/retake_transcript.h"

namespace rediv {

// The last words of a sentence said again at the start of the next one: the
// earlier copy (the end of the earlier sentence) is proposed for cutting.
namespace CrossLineRepeats {

struct Options {
    double maxGap = 1.5;                                         // largest pause between the two sentences
    int lookaheadUnits = 6;   // the finder's default; 0 or below finds nothing
    int minEarlier = 6;                                          // fewest scalars of the earlier ending's core
    double laterShare = 0.6;                                     // later core / earlier core for a retake match
    RetakeFillerWords fillers = RetakeFillerWords::thaiDefault();
    RetakeRules rules;

    friend bool operator==(const Options&, const Options&) = default;
};

struct Cut {
    std::string clip;
    int sentence = 0;      // the earlier sentence, whose ending is cut
    int laterSentence = 0; // repeats the ending and stays whole
    double start = 0;
    double end = 0;
    std::string text;      // the repeated phrases joined with one space

    friend bool operator==(const Cut&, const Cut&) = default;
};

struct Phrase {
    std::string text;
    double start = 0;
    double end = 0;

    friend bool operator==(const Phrase&, const Phrase&) = default;
};

std::vector<Cut> find(const std::vector<RetakeTranscript>& transcripts, const Options& options = {});
std::vector<Phrase> phrases(const RetakeTranscript::Sentence& sentence);
// At least one letter or mark.
bool hasLetters(std::string_view text);

} // namespace CrossLineRepeats
} // namespace rediv
