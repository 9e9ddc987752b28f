#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "retakes/retake_records.h"
#include "retakes/retake_transcript.h"

namespace rediv {

// The retake finder: units of usable sentences, the test that links two
// units as takes of one line, and the search over them.
namespace RetakeFinder {

// One usable sentence, ready to compare.
struct Unit {
    int clipIndex = 0;
    std::string clip;
    int sentence = 0;     // counts the sentences that made no unit too
    std::string text;     // the spoken text (after a leading count-in)
    double start = 0;     // where speech starts
    double end = 0;       // not past the transcript's duration
    double lineStart = 0; // the sentence's own start
    std::u32string skel;  // skeleton of the core text
    std::vector<std::string> nums;
    std::optional<double> head; // end of a leading count-in followed by speech
    bool wholeCountIn = false;
    bool laugh = false;
    bool strong = false;
    bool weak = false;
    bool swear = false;
    bool tailCue = false;
    bool hanging = false;
    double firstWord = 0;
    double lastWord = 0;

    // A cue, never a take.
    bool cueOnly() const { return wholeCountIn || laugh; }
    friend bool operator==(const Unit&, const Unit&) = default;
};

enum class Link { same, variation };

// A maximal run of edits: `a` scalars of the first sequence against `b` of
// the second.
struct Hunk {
    int a = 0;
    int b = 0;
    bool digit = false; // a digit or ASCII letter is involved
    bool atEnd = false; // the run touches the end of both sequences
    friend bool operator==(const Hunk&, const Hunk&) = default;
};

// `bare`: scalars of the count and start words; `raw`: the scalar offset
// where the count-in ends.
struct CountIn {
    int bare = 0;
    int raw = 0;
    friend bool operator==(const CountIn&, const CountIn&) = default;
};

std::vector<Unit> units(const std::vector<RetakeTranscript>& clips, const RetakeFinderOptions& options);
// The core lower-cased, without the Thai marks U+0E47–U+0E4C.
std::u32string skeleton(std::string_view core);
bool isLaugh(std::string_view text);
std::optional<CountIn> countInHead(std::string_view text);
// Seconds at which the sentence reaches its n-th spoken scalar.
double timeOfScalar(int n, const RetakeTranscript::Sentence& sentence);
std::vector<std::string> numbers(std::string_view core);
// Empty when the pair's table would exceed the table limit (see retake_text.h).
std::vector<Hunk> differences(std::u32string_view a, std::u32string_view b);
double similarity(std::u32string_view a, std::u32string_view b);
// Whether the later unit (b) is another take of the earlier one (a).
std::optional<Link> link(std::u32string_view a, std::u32string_view b, const std::vector<std::string>& numbersA,
                         const std::vector<std::string>& numbersB, const RetakeFinderOptions& options);

// The lines said more than once, with their cues.
RetakeFindings find(const std::vector<RetakeTranscript>& clips, const RetakeFinderOptions& options = {});

} // namespace RetakeFinder
} // namespace rediv
