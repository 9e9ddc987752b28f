#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "retakes/audio_energy.h"
#include "retakes/retake_transcript.h"

namespace rediv {

// A sentence that lasts far longer than its text needs may hold several
// spoken takes of the line. Its voice is cut into takes along the pauses,
// gathered from the end backwards, and each take becomes a sentence of its
// own with the full text.
namespace CollapsedTakes {

struct Options {
    double lettersPerSecond = 13; // below 1 counts as 1
    double stretch = 2.5;         // stretched from this many times the needed seconds …
    double minSeconds = 4;        // … and this many seconds on
    double minPause = 0.3;        // silence that separates two groups of voice
    double bridge = 0.2;          // voice runs closer than this are one run
    double minEarlierVoice = 0.6; // the voice before the last take must total this …
    double minEarlierShare = 0.35; // … and this share of the needed seconds

    friend bool operator==(const Options&, const Options&) = default;
};

// A run of voice, or a take: (start, end) seconds of the clip.
using Span = std::pair<double, double>;

// Seconds the text needs at the speaking rate, counting spoken letters
// (no white space, punctuation, or Thai signs above or below a consonant).
double need(std::string_view text, const Options& options = {});
std::optional<double> stretched(const RetakeTranscript::Sentence& sentence, const Options& options = {});
std::vector<Span> voiceRuns(const AudioEnergy& energy, double start, double end, const Options& options = {});
// The takes in time order, or nothing when the sentence is not split; `why`
// receives the explanation.
std::optional<std::vector<Span>> takes(const RetakeTranscript::Sentence& sentence, const AudioEnergy& energy,
                                       const Options& options, std::string& why);
std::optional<std::vector<Span>> takes(const RetakeTranscript::Sentence& sentence, const AudioEnergy& energy,
                                       const Options& options = {});
// One line per stretched sentence.
std::vector<std::string> diagnose(const std::vector<RetakeTranscript::Sentence>& sentences,
                                  const std::optional<AudioEnergy>& energy, const Options& options = {});
std::vector<RetakeTranscript::Sentence> split(const std::vector<RetakeTranscript::Sentence>& sentences,
                                              const std::optional<AudioEnergy>& energy, const Options& options = {});

} // namespace CollapsedTakes
} // namespace rediv
