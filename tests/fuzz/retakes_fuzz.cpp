// Fuzz target: any bytes read as a clip's word transcript, then made into
// units, searched for retakes and for cross-line repeats. Nothing crashes,
// every keeper is a take of its group, and the cut ranges are sorted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "retakes/cross_line_repeats.h"
#include "retakes/cut_sentences.h"
#include "retakes/retake_cuts.h"
#include "retakes/retake_units.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rediv;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<RetakeTranscript> transcript = RetakeTranscript::parse("clip", text);
    if (!transcript)
        return 0;
    CutSentences::Loaded loaded{{*transcript}, {*transcript}};
    (void)RetakeFinder::units(loaded.shaped, RetakeFinderOptions());
    const CutSentences::FreeCut cut = CutSentences::freeCut(loaded);
    for (const RetakeGroup& group : cut.findings.groups)
        if (group.keeper < 0 || static_cast<std::size_t>(group.keeper) >= group.takes.size())
            std::abort();
    for (const auto& [clip, ranges] : cut.retakes)
        for (std::size_t i = 1; i < ranges.size(); ++i)
            if (!(ranges[i - 1].upper < ranges[i].lower))
                std::abort();
    (void)CutSentences::promptBlock(loaded.shaped, cut.findings, cut.repeats);
    return 0;
}
