// Fuzz target: any bytes read as a clip transcript for its speech spans. The
// read gives spans or nothing; it never crashes, and every span is in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "soundmix/speech_span_finder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rediv;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::vector<SpeechSpan>> spans = SpeechSpanFinder::fromTranscriptText(text);
    if (!spans)
        return 0;
    for (std::size_t i = 0; i < spans->size(); ++i) {
        if (!((*spans)[i].start <= (*spans)[i].end) || (i > 0 && (*spans)[i].start < (*spans)[i - 1].start))
            std::abort();
    }
    return 0;
}
