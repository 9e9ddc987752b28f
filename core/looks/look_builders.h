#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "looks/look_ops.h"
#include "media/image_header.h"
#include "timeline/keyframe.h"

namespace rediv {

struct CaptionLook;

// The builders of the AI look operations; each reads the document only.
namespace EditOpApplier {

LookProposal titleStyleProposal(const EditCommandBrief::Op& op, const TimelineDocument& doc);
LookProposal captionStyleProposal(const EditCommandBrief::Op& op, const TimelineDocument& doc);
LookProposal transformProposal(const EditCommandBrief::Op& op, const TimelineDocument& doc);
LookProposal keyframesProposal(const EditCommandBrief::Op& op, const TimelineDocument& doc);
LookProposal cutoutProposal(const EditCommandBrief::Op& op, const TimelineDocument& doc);
// The "zoom" ops asking for a slow push, a slow pull or no zoom; none for other styles.
std::optional<LookProposal> zoomStyleProposal(const EditCommandBrief::Op& op, const TimelineDocument& doc);
// The "add_sticker" ops giving a size or a position; none for the others.
std::optional<LookProposal> placedStickerProposal(const EditCommandBrief::Op& op);

// The built-in caption look a name means: its id letters and digits, or its Thai name.
std::optional<CaptionLook> captionLook(std::string_view name);
// Property and easing names of set_keyframes ("Position-Y", "ease-in"); an absent easing is linear.
std::optional<KeyframeProperty> keyProperty(std::string_view name);
std::optional<KeyframeEasing> keyEasing(const std::optional<std::string>& name);

// A picture overlay's box as fractions of the canvas.
std::optional<PixelSize> overlayBoxFraction(const OverlayItem& item, PixelSize canvas);
// Warns when a picture overlay leaves the frame at a key time, or (with
// `still`) at its still position.
std::optional<std::string> offScreenNote(const LookTarget& target, const TimelineDocument& doc, bool still);
// Names the still values an item keeps for the properties that lost all
// their keys; `at` is the item time they were taken at.
std::optional<std::string> keysLeftNote(const LookTarget& target, const TimelineDocument& before,
                                        const TimelineDocument& after, double at);

} // namespace EditOpApplier
} // namespace rediv
