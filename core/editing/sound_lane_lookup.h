#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/uuid.h"

namespace rediv {
struct TimelineDocument;

// The words agents use for sound lanes and shots, turned into tracks and clips.
namespace EditOpApplier {

// A lane by exact name, name prefix, speaker number ("speaker 2", "ผู้พูด 2")
// or role word ("music", "ambience", "speech", "voiceover", "main"); the track index.
std::optional<std::size_t> soundLane(std::string_view word, const TimelineDocument& document);
// The clips that carry the speech of a main-track shot (1-based; all playing
// shots when absent): the shot itself while it plays its own sound, else the
// clip-sound clips cut from its file over its time.
std::vector<UUID> speechClips(std::optional<std::int64_t> shot, const TimelineDocument& document);

} // namespace EditOpApplier
} // namespace rediv
