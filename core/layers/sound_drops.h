#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "layers/row_pointer.h"
#include "soundmix/sfx_policy.h"

namespace rediv {

struct TimelineDocument;

// What a sound file dropped on the timeline means, and where it goes.
struct SoundDropHover {
    enum class Kind { row, newRow, automatic };
    Kind kind = Kind::automatic;
    UUID row;
    bool above = false; // `row`: the upper half; `newRow`: above the row
    friend bool operator==(const SoundDropHover&, const SoundDropHover&) = default;
};

struct SoundDropTarget {
    enum class Kind { row, newRow, automatic };
    Kind kind = Kind::automatic;
    UUID row;
    bool above = false; // `newRow` only
    friend bool operator==(const SoundDropTarget&, const SoundDropTarget&) = default;
};

// Over the audio bands: a row's edge zones ask for a new row beside it, its
// middle for the row itself; under the last one, a new row below it.
SoundDropHover soundDropHover(const std::vector<RowBand>& bands, double y, double spacing);
// Longer than 8 s.
bool isSong(double seconds);
bool soundRowTakes(const TimelineDocument& doc, std::size_t row, bool song);
// A song stops with the picture when it starts more than 0.5 s before its end.
double droppedSongLength(const TimelineDocument& doc, double fileSeconds, double start);
SoundDropTarget resolveSoundDrop(const TimelineDocument& doc, bool song, double start, std::optional<double> duration,
                                 const SoundDropHover& hover);
// The new clip's id, or nothing when nothing was placed.
std::optional<UUID> placeDroppedSong(TimelineDocument& doc, const std::string& url, double fileSeconds,
                                     const std::string& label, double at, const SoundDropTarget& target);
std::optional<UUID> placeDroppedEffect(TimelineDocument& doc, const std::string& url, double at,
                                       const SFXPolicy::Shape& shape, const std::string& label,
                                       const SoundDropTarget& target);

} // namespace rediv
