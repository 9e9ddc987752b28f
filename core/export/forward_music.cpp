#include "export/forward_music.h"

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

} // namespace

const ForwardMusicSource& unavailableForwardMusic() {
    static const Unavailable source;
    return source;
}

} // namespace rediv
