#pragma once

#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "retakes/audio_energy.h"
#include "retakes/retake_transcript.h"

namespace rediv::test {

// Energy of 0.05-s frames: `floorDB` everywhere, `levelDB` inside each
// (start, end) span of seconds, over `seconds` in all.
AudioEnergy energyFromSpans(double seconds, std::initializer_list<std::pair<double, double>> voiced,
                            float levelDB = -20, float floorDB = -70);
// Energy from (start, end, dB) spans over a floor.
AudioEnergy energyFromLevels(double seconds, const std::vector<std::tuple<double, double, float>>& spans,
                             float floorDB = -70);

RetakeTranscript::Sentence sentence(std::string text, double start, double end,
                                    std::vector<RetakeTranscript::Word> words = {});
RetakeTranscript transcript(std::string clip, std::vector<RetakeTranscript::Sentence> sentences,
                            double duration = 1000);

} // namespace rediv::test
