#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "retakes/audio_energy.h"
#include "retakes/retake_transcript.h"

namespace rediv {

// Moves a clip's sentence boundaries to its sound: a sentence splits at a
// clear pause where its text has a space near the matching point, and joins
// the one before it when the sound runs on without a quiet gap.
namespace SentenceShape {

struct Options {
    double pause = 0.45;    // shortest quiet run inside a sentence that may split it
    double snap = 0.7;      // largest distance between a pause's middle and a space's estimated time
    double boundary = 0.3;  // largest gap to join across, and the margin on each side that must stay voiced
    std::vector<std::string> particles = defaultParticles(); // a sentence ending with one never joins the next
    int sameHead = 6;       // leading letters compared to recognise a restart
    int minLetters = 6;     // a split piece with fewer letters joins the piece before it

    static std::vector<std::string> defaultParticles();
    friend bool operator==(const Options&, const Options&) = default;
};

// Frames below `threshold` are quiet.
struct Quiet {
    AudioEnergy energy;
    float threshold = 0;

    bool any(double from, double to) const;
    // The time by which `share` of the span's voiced frames has passed.
    double timeOfVoiceShare(double share, double start, double end) const;
    std::vector<std::pair<double, double>> pauses(double from, double to, double minSeconds) const;
};

// Letters, marks and decimal digits (L, M, Nd), in scalars.
std::size_t letters(std::string_view text);

std::vector<RetakeTranscript::Sentence> split(const RetakeTranscript::Sentence& sentence, const Quiet& quiet,
                                              const Options& options = {});
// Sorted by start and reshaped; without energy (or frames) unchanged and unsorted.
std::vector<RetakeTranscript::Sentence> reshape(const std::vector<RetakeTranscript::Sentence>& sentences,
                                                const std::optional<AudioEnergy>& energy,
                                                const Options& options = {});

} // namespace SentenceShape
} // namespace rediv
