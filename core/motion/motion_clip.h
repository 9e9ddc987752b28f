#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "motion/motion_scene_placement.h"

namespace rediv {

struct TimelineDocument;
struct MotionSticker;

// Puts a finished motion clip on an overlay row at `at` (at least 0) for
// `seconds`, posed for its placement; the new segment's id, or none when the
// length is not above 0.05 s or the clip could not be placed.
std::optional<UUID> placeMotionClip(TimelineDocument& doc, const std::string& url, double at, double seconds,
                                    MotionScenePlacement placement, const std::string& label);

// Adds an animated sticker as an image item showing frame zero of its frames
// folder, for 0.3 … 10 s, sized and placed by the sticker; its id, or none.
std::optional<UUID> addMotionSticker(TimelineDocument& doc, const MotionSticker& sticker, double at, double duration,
                                     const std::filesystem::path& framesFolder);

} // namespace rediv
