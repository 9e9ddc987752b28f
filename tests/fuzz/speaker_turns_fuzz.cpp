// Fuzz target: any bytes read as a diarised transcript. The turns are never
// reversed and numbered from 1, and the pieces cut from them tile a stretch.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "soundmix/speaker_turn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rediv;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<SpeakerTurn> turns = SpeakerTurn::turns(text, 0.6);
    for (const SpeakerTurn& turn : turns) {
        if (!(turn.start <= turn.end) || turn.speaker < 1 || turn.speaker > static_cast<std::int64_t>(turns.size()))
            std::abort();
    }
    const std::vector<SpeakerTurn> pieces = SpeakerTurn::pieces(0, 30, turns, 0.15);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const bool joined = i == 0 ? pieces[i].start == 0 : pieces[i].start == pieces[i - 1].end;
        if (!joined || (i + 1 == pieces.size() && pieces[i].end != 30))
            std::abort();
    }
    return 0;
}
