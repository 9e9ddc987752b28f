#pragma once

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "timeline/color_frame.h"
#include "timeline/overlay_placement.h"

namespace rediv {

// The engine that finds faces and subjects in frames held in memory.
class VisionEngine {
public:
    virtual ~VisionEngine() = default;

    // Nothing when the engine can work here, else a text saying why not.
    virtual std::optional<std::string> unavailable() const = 0;
    // One zone list per frame in frame order (canvas-normalised, origin
    // bottom-left), or nothing when the engine fails.
    virtual std::optional<std::vector<std::vector<OverlayPlacement::Zone>>>
    zones(const std::vector<ColorFrame>& frames, std::stop_token stop = {}) const = 0;

    // Per frame, the rectangles of the face zones; nothing when the engine answers nothing.
    std::optional<std::vector<std::vector<OverlayPlacement::Rect>>> faces(const std::vector<ColorFrame>& frames,
                                                                          std::stop_token stop = {}) const;
};

namespace VisionEngines {

// The engine in use, read anew on every use. Until the kit's vision engine is
// built, the default engine reports itself unavailable, so the system's face
// analysis serves.
std::shared_ptr<const VisionEngine> current();
// Replaces the engine in use; a null engine puts the default back.
void setCurrent(std::shared_ptr<const VisionEngine> engine);

} // namespace VisionEngines

} // namespace rediv
