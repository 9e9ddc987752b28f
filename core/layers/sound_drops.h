#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "layers/row_pointer.h"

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

// FIXME: the sound mix owns the effect shape, the effect-lane test and the
// standard placement of a sound effect; until they join the core a drop takes
// them from its caller through this seam.
struct SoundEffectLanes {
    struct Shape {
        double duration = 0;
        double fadeIn = 0;
        double fadeOut = 0;
        double volume = 1;
    };
    // An audio row that holds sound effects.
    std::function<bool(const TimelineDocument&, std::size_t)> isEffectLane;
    // An effect dropped on no particular row: its clip id, or nothing.
    std::function<std::optional<UUID>(TimelineDocument&, const std::string& url, double at, const Shape& shape,
                                      const std::string& label)>
        addSoundEffect;
};

// Over the audio bands: a row's edge zones ask for a new row beside it, its
// middle for the row itself; under the last one, a new row below it.
SoundDropHover soundDropHover(const std::vector<RowBand>& bands, double y, double spacing);
// Longer than 8 s.
bool isSong(double seconds);
bool soundRowTakes(const TimelineDocument& doc, std::size_t row, bool song, const SoundEffectLanes& lanes);
// A song stops with the picture when it starts more than 0.5 s before its end.
double droppedSongLength(const TimelineDocument& doc, double fileSeconds, double start);
SoundDropTarget resolveSoundDrop(const TimelineDocument& doc, bool song, double start, std::optional<double> duration,
                                 const SoundDropHover& hover, const SoundEffectLanes& lanes);
// The new clip's id, or nothing when nothing was placed.
std::optional<UUID> placeDroppedSong(TimelineDocument& doc, const std::string& url, double fileSeconds,
                                     const std::string& label, double at, const SoundDropTarget& target,
                                     const SoundEffectLanes& lanes);
std::optional<UUID> placeDroppedEffect(TimelineDocument& doc, const std::string& url, double at,
                                       const SoundEffectLanes::Shape& shape, const std::string& label,
                                       const SoundDropTarget& target, const SoundEffectLanes& lanes);

} // namespace rediv
