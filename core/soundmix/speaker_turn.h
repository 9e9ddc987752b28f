#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace rediv {

// One speaker's stretch of a source file (seconds in the file). Speaker 1 is
// the one who talks longest in the transcript.
struct SpeakerTurn {
    double start = 0;
    double end = 0;
    std::int64_t speaker = 0;

    // The turns of a diarised transcript's words ("words_raw", else "words"),
    // in transcript order: a word counts for at most 0.3 s, and words of one
    // speaker closer than `joinGap` to the turn before join it. Anything
    // unreadable gives fewer or no turns, never an error.
    static std::vector<SpeakerTurn> turns(std::string_view transcript, double joinGap);
    // The stretch from…to cut into contiguous pieces of one speaker each, in
    // time order, tiling the stretch; pieces shorter than `minPiece` are
    // absorbed. Empty when no turn overlaps the stretch.
    static std::vector<SpeakerTurn> pieces(double from, double to, const std::vector<SpeakerTurn>& turns,
                                           double minPiece);

    friend bool operator==(const SpeakerTurn&, const SpeakerTurn&) = default;
};

} // namespace rediv
