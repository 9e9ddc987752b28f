#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "layers/layer_item.h"
#include "timeline/insert_frame.h"

namespace rediv {

struct OverlayItem;
struct TimelineDocument;
struct TimelineSegment;

// The five ready-made inset frames.
enum class InsertFramePreset { thinWhite, thickWhite, black, accent, shadowOnly };

namespace InsertFramePresets {

inline constexpr std::array all{InsertFramePreset::thinWhite, InsertFramePreset::thickWhite, InsertFramePreset::black,
                                InsertFramePreset::accent, InsertFramePreset::shadowOnly};
std::string_view rawValue(InsertFramePreset preset);
std::string_view label(InsertFramePreset preset);
std::string_view hint(InsertFramePreset preset);
// The preset's frame; the accent preset takes the cleaned accent colour ("FFFFFF" when it does not clean).
InsertFrame frame(InsertFramePreset preset, std::string_view accentHex);
// The first preset whose frame has exactly the frame's colour, sizes and
// shadow (its `enabled` is not compared).
std::optional<InsertFramePreset> matching(const InsertFrame& frame, std::string_view accentHex);

} // namespace InsertFramePresets

// Which items show their inset frame, and the document's frame operations.
namespace InsetFrames {

// A clip counts as a small inset while its scale is below this, a picture
// while its width fraction is.
inline constexpr double insertFrameMaxScale = 0.995;

// The frame to draw on the clip at that clip time: enabled, not a split-screen
// cell, and the scale there below 0.995.
std::optional<InsertFrame> insertFrameDrawn(const TimelineSegment& segment, double atClipTime);
// The frame to draw on an overlay picture narrower than the canvas.
std::optional<InsertFrame> insertFrameDrawn(const OverlayItem& item);
// Some shown inset row has a playing small inset with an enabled frame.
bool drawsInsertFrames(const TimelineDocument& doc);
// The highlight colour of the first caption that is not cut away, "FFD400" when it does not clean.
std::string accentHex(const TimelineDocument& doc);
// How many items an apply-to-all with these pictures would reach.
std::size_t insertFrameTargets(const TimelineDocument& doc, const std::set<UUID>& pictures);
// Sets (or clears) the frame on the named pictures and inset clips; how many changed.
std::size_t setInsertFrame(TimelineDocument& doc, const std::optional<InsertFrame>& frame,
                           const std::vector<LayerItemRef>& on);
// Sets the frame on every inset and the chosen pictures, and makes it the
// default for new insets; the undo name, or none when nothing changed.
std::optional<std::string> applyInsertFrameToAll(TimelineDocument& doc, const std::optional<InsertFrame>& frame,
                                                 const std::set<UUID>& pictures);

} // namespace InsetFrames
} // namespace rediv
