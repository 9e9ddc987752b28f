#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picture/cut_grammar_sound.h"
#include "timeline/music_loop.h"

namespace rediv {

// Lengthening a song to a clip by repeating stretches of it between beats
// that sound alike. The analysis works on mono 32-bit samples at 22050 Hz and
// spectrogram frames of 256 samples (86.1328125 a second); the mix works on
// the song's own channels and rate. Everything here is pure.
namespace MusicLoop {

// What the loop search needs to know of one song.
struct Analysis {
    double seconds = 0;          // sample count ÷ 22050
    std::vector<double> beats;   // ascending, within [audibleStart, audibleEnd)
    std::optional<double> tempo; // BPM, only when the tracked beat was steady
    double audibleStart = 0;
    double audibleEnd = 0;
    bool endsNaturally = false;  // fades or decays by itself at audibleEnd
    std::vector<float> distance; // n × n beat dissimilarities, row-major
    std::vector<double> flux;    // normalised onset strength per frame

    friend bool operator==(const Analysis&, const Analysis&) = default;
};

struct Bounds {
    double start = 0;
    double end = 0;
    bool natural = false;
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

struct Onsets {
    std::vector<double> flux; // normalised by its standard deviation
    bool strikes = false;     // the song has clear attacks
};

// Absent when the song is too short, silent or holds fewer than 8 beats.
std::optional<Analysis> analyse(std::span<const float> mono);
std::optional<Bounds> bounds(std::span<const float> mono);
Onsets onsets(const CutGrammar::Spectrogram& frames);
// Beat times in seconds, found by dynamic programming over the onset curve.
std::vector<double> trackBeats(std::span<const double> flux, double bpm, double tightness);
// At least 16 beats, more than 85 % of the intervals within 12 % of their median.
bool beatsAreSteady(std::span<const double> beats);

// Values 0-24 of a beat's vector for frames [first, end): 12 chroma sums, 12
// half-octave band levels from 60 Hz, the overall level.
std::vector<float> beatFeature(const CutGrammar::Spectrogram& frames, std::size_t first, std::size_t end);
// The symmetric matrix of dissimilarities (0 alike, at most 1.45) of beat
// vectors of at least 33 values.
std::vector<float> distances(const std::vector<std::vector<float>>& beats);

// A stretch of the song, played from start to end (seconds in the song).
struct Piece {
    double start = 0;
    double end = 0;
    friend bool operator==(const Piece&, const Piece&) = default;
};

inline constexpr double goodCost = 0.16;

struct Plan {
    std::vector<Piece> pieces;   // in playing order
    double cost = 0;             // dissimilarity of the worst jump used
    double crossfade = 0;        // seconds at every seam
    std::optional<double> tempo; // the song's, when it had one
    bool endsNaturally = false;  // the last piece runs to the song's own ending

    double seconds() const;
    std::size_t seams() const { return pieces.empty() ? 0 : pieces.size() - 1; }
    bool seamless() const { return cost <= goodCost; }
    // The output time of every seam.
    std::vector<double> seamTimes() const;
    // The Thai note users read about the fitted song.
    std::string note(double songSeconds, double at) const;

    friend bool operator==(const Plan&, const Plan&) = default;
};

// The longest target a plan is made for: a 16-bit mono render at 8 kHz of it
// still fits a WAV's 32-bit sizes. Longer or non-finite targets give no plan.
inline constexpr double longestTarget = (4294967295.0 - 36) / 2 / 8000;

// Absent when no lengthening is needed or no jump lands near the target.
std::optional<Plan> plan(const Analysis& analysis, double target, double from);
// Moves the first piece's start (never below 0) so that the plan lasts `target`.
void trimStart(Plan& plan, double target);

// The shift in seconds that best lines the strikes after `to` up with those
// after `from`; 0 unless it raises the match by more than a quarter.
double strikeShift(std::span<const double> flux, double from, double to, double beat);
// Moves every piece's start onto the strikes and the waveform of its seam.
Plan align(Plan plan, std::span<const float> mono, std::span<const double> flux);
// Frames per channel that `mix` gives at `sr`.
std::int64_t mixFrames(const Plan& plan, double sr);
// The pieces one after the other with sine-shaped crossfades at the seams,
// held within ±1.
std::vector<std::vector<float>> mix(const Plan& plan, const std::vector<std::vector<float>>& src, double sr);

} // namespace MusicLoop
} // namespace rediv
