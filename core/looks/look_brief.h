#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "timeline/keyframe.h"

namespace rediv {

struct OverlayItem;
struct TimelineSegment;

// The compact look tags of the agent's timeline brief: each empty or
// beginning with " · ". Whole percents and milliseconds round halves away
// from zero; printf formats use a point.
namespace LookBrief {

std::string lookTag(const OverlayItem& item);
// `main`: the segment lies on the main track (no opacity, no frame shown).
std::string lookTag(const TimelineSegment& segment, bool main);
// " · คีย์(ms=ค่า) scale 0=100 500=120(easeOut) · x …"; empty for no keys.
std::string keysTag(const std::vector<Keyframe>& keys,
                    const std::function<std::string(KeyframeProperty, double)>& shown);
// Font, size, colours, outline, shadow, highlight, emphasis, strip and height, joined by "|".
std::string captionLookKey(const OverlayItem& item);
// The key most captions share (the first in code-point order on a tie).
std::optional<std::string> commonCaptionLook(const std::vector<OverlayItem>& captions);
// " · id 3f9a0c12", " · ลุคต่าง" when it differs from the common look, and its coloured words.
std::string captionLookTag(const OverlayItem& item, const std::optional<std::string>& common);
// "ลุคซับ (ส่วนใหญ่): …"; none without captions.
std::optional<std::string> captionLookLine(const std::vector<OverlayItem>& captions);

} // namespace LookBrief
} // namespace rediv
