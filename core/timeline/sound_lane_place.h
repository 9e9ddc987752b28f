#pragma once

#include <cstddef>

namespace rediv {

struct TimelineDocument;

// Where a new voice, clip-sound or ambience lane goes: after the last
// voice-over or clip-sound lane, else at the first audio lane, else at the end.
std::size_t soundRoleLaneInsertIndex(const TimelineDocument& d);

} // namespace rediv
