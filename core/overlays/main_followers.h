#pragma once

#include <unordered_map>

#include "base/uuid.h"

namespace rediv {

struct TimelineDocument;

// Whether clips of other rows move with the main track, answered for every
// clip of a document at once. A clip's pinned `linkedToMain` decides; a clip on
// a row ducked under the voice stays; rows other than audio and background
// video follow. On audio and background rows, a chain of abutting clips of one
// source that starts within 0.05 s of the beginning and reaches at least nine
// tenths of the picture (a music bed, a background loop) stays; any other clip
// follows. The chains of a row are computed once.
class MainFollowers {
public:
    explicit MainFollowers(const TimelineDocument& doc);

    // True for an id that no clip has.
    bool follows(const UUID& segmentID) const;

private:
    std::unordered_map<UUID, bool> answers_;
};

// One question of the above.
bool followsMain(const TimelineDocument& doc, const UUID& segmentID);

} // namespace rediv
