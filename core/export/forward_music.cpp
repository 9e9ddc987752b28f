#include "export/forward_music.h"

#include <memory>

#include "soundmix/forward_envelope.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

class Unavailable final : public ForwardMusicSource {
public:
    std::vector<TimeRange> spokenRanges(const TimelineDocument&) const override { return {}; }
    std::optional<CompositionBuilder::ForwardShape> envelope(const std::vector<TimeRange>&,
                                                             const ForwardDuck&) const override {
        return std::nullopt;
    }
};

class SoundMix final : public ForwardMusicSource {
public:
    std::vector<TimeRange> spokenRanges(const TimelineDocument& document) const override {
        return document.spokenRanges();
    }
    std::optional<CompositionBuilder::ForwardShape> envelope(const std::vector<TimeRange>& spoken,
                                                             const ForwardDuck& settings) const override {
        // The shape's functions outlive this call: they share one envelope.
        auto envelope = std::make_shared<const ForwardEnvelope>(spoken, settings);
        return CompositionBuilder::ForwardShape{[envelope](double t) { return envelope->factor(t); },
                                                [envelope](double end) { return envelope->times(end); }};
    }
};

} // namespace

const ForwardMusicSource& soundMixForwardMusic() {
    static const SoundMix source;
    return source;
}

const ForwardMusicSource& unavailableForwardMusic() {
    static const Unavailable source;
    return source;
}

} // namespace rediv
