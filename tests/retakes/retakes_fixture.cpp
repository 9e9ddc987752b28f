#include "retakes/retakes_fixture.h"

#include <cmath>

namespace rediv::test {

AudioEnergy energyFromLevels(double seconds, const std::vector<std::tuple<double, double, float>>& spans,
                             float floorDB) {
    AudioEnergy energy;
    const auto frames = static_cast<std::size_t>(std::llround(seconds / energy.frameSeconds));
    energy.db.assign(frames, floorDB);
    for (const auto& [start, end, level] : spans) {
        const auto first = static_cast<std::size_t>(std::llround(start / energy.frameSeconds));
        const auto limit = static_cast<std::size_t>(std::llround(end / energy.frameSeconds));
        for (std::size_t i = first; i < limit && i < frames; ++i)
            energy.db[i] = level;
    }
    return energy;
}

AudioEnergy energyFromSpans(double seconds, std::initializer_list<std::pair<double, double>> voiced, float levelDB,
                            float floorDB) {
    std::vector<std::tuple<double, double, float>> spans;
    for (const auto& [start, end] : voiced)
        spans.emplace_back(start, end, levelDB);
    return energyFromLevels(seconds, spans, floorDB);
}

RetakeTranscript::Sentence sentence(std::string text, double start, double end,
                                    std::vector<RetakeTranscript::Word> words) {
    return {std::move(text), start, end, std::move(words)};
}

RetakeTranscript transcript(std::string clip, std::vector<RetakeTranscript::Sentence> sentences, double duration) {
    return {std::move(clip), duration, std::move(sentences)};
}

} // namespace rediv::test
