#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "retakes/audio_energy.h"
#include "retakes/cross_line_repeats.h"
#include "retakes/retake_cuts.h"
#include "retakes/retake_records.h"
#include "retakes/retake_transcript.h"

namespace rediv {

// The door to the retake finder: loads and shapes the clips' sentences, finds
// retakes and cross-line repeats, and turns them into per-clip cut ranges
// (the free local cut, no AI), or into a text block for an agent's prompt.
// Writes no file; a clip that cannot be read becomes an empty transcript.
namespace CutSentences {

struct Loaded {
    std::vector<RetakeTranscript> raw;    // as parsed, one per source
    std::vector<RetakeTranscript> shaped; // after `shape`

    friend bool operator==(const Loaded&, const Loaded&) = default;
};

struct FreeCut {
    RetakeFindings findings;
    RetakeCuts::RangesByClip retakes; // per clip sorted, touching ranges merged
    std::vector<CrossLineRepeats::Cut> repeats;

    friend bool operator==(const FreeCut&, const FreeCut&) = default;
};

using LogLine = std::function<void(std::string_view)>;

// Reads each source's transcript and energy (energies of several clips may
// be read at once) and shapes them in source order. With `log`, shaping
// lines go to the developer log (tag "retake").
Loaded load(const std::filesystem::path& projectDir, const std::vector<std::filesystem::path>& sources,
            bool log = true);
RetakeTranscript shape(const RetakeTranscript& transcript, const std::optional<AudioEnergy>& energy,
                       const LogLine& log = nullptr);
FreeCut freeCut(const Loaded& loaded);
// The shaped sentences with Thai notes of the findings; `perClipChars`
// bounds each clip's sentence lines, in characters.
std::string promptBlock(const std::vector<RetakeTranscript>& transcripts, const std::optional<RetakeFindings>& findings,
                        const std::vector<CrossLineRepeats::Cut>& repeats = {}, int perClipChars = 6000);
std::string promptBlockOfProject(const std::filesystem::path& projectDir,
                                 const std::vector<std::filesystem::path>& sources);

} // namespace CutSentences
} // namespace rediv
