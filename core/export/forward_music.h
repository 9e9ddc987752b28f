#pragma once

#include <optional>
#include <vector>

#include "base/time_range.h"
#include "media/composition_builder.h"
#include "timeline/sound_records.h"

namespace rediv {
struct TimelineDocument;

// What the export's sound graph needs of the sound mix for forward music: the
// ranges in which speech plays and the dip envelope built from them.
class ForwardMusicSource {
public:
    virtual ~ForwardMusicSource() = default;
    virtual std::vector<TimeRange> spokenRanges(const TimelineDocument& document) const = 0;
    // None when no envelope can be made; the lane then ducks under the voice
    // ranges like a music bed.
    virtual std::optional<CompositionBuilder::ForwardShape> envelope(const std::vector<TimeRange>& spoken,
                                                                     const ForwardDuck& settings) const = 0;
};

// No spoken ranges and no envelope: forward lanes duck like music beds.
const ForwardMusicSource& unavailableForwardMusic();
// The sound mix's spoken ranges and forward envelopes.
const ForwardMusicSource& soundMixForwardMusic();

} // namespace rediv
