#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/uuid.h"
#include "timeline/timeline_document.h"

namespace rediv {

// Cutting items of the layer rows at the playhead. Times `t` of the value
// operations count from the item's start; the document edits take timeline
// times. No piece of one frame or less is ever made.

// One side of a divided caption.
struct CaptionPart {
    std::string text;
    std::optional<std::vector<OverlayWordTime>> wordTimes;
    std::optional<std::vector<OverlayWordColor>> wordColors;

    friend bool operator==(const CaptionPart&, const CaptionPart&) = default;
};

// Where a caption's text is cut (UTF-16 offset), by the spoken words when it
// has word times, else at the word start nearest the fraction of its length;
// never inside a user-perceived character.
std::optional<std::int64_t> textCut(std::string_view text, const std::vector<OverlayWordTime>& words,
                                    std::size_t spokenBefore, double fraction);
std::pair<CaptionPart, CaptionPart> captionParts(const OverlayItem& caption, double t);
std::pair<std::optional<std::vector<OverlayWordColor>>, std::optional<std::vector<OverlayWordColor>>>
dividedWordColors(const OverlayItem& caption, std::string_view leftText, std::string_view rightText);
// Left keeps the id and gets a hard end; right gets a new id and a hard start.
std::pair<OverlayItem, OverlayItem> overlaySplitHalves(const OverlayItem& overlay, double t);
OverlayItem overlayTrimmed(const OverlayItem& overlay, double t, bool keepTail);
std::pair<VideoEffect, VideoEffect> effectSplitHalves(const VideoEffect& effect, double t);

// The rule of dividing a caption at a position in its text.
namespace CaptionSplitRule {
inline constexpr std::string_view actionName = "แบ่งซับ";
enum class Refusal { emptySide, tooShort, notACaption, locked };
std::string_view message(Refusal refusal);
// `offset` counts user-perceived characters and is clamped to the text.
std::variant<std::pair<OverlayItem, OverlayItem>, Refusal> halves(const OverlayItem& caption, std::int64_t offset);
} // namespace CaptionSplitRule

bool isOnLockedRow(const TimelineDocument& doc, const std::optional<UUID>& trackID);
std::optional<std::string> splitOverlay(TimelineDocument& doc, const UUID& id, double at);
std::optional<std::string> splitEffect(TimelineDocument& doc, const UUID& id, double at);
// The undo name and the new right caption's id, or why it cannot be divided.
std::variant<std::pair<std::string, UUID>, CaptionSplitRule::Refusal>
splitCaption(TimelineDocument& doc, const UUID& id, std::int64_t offset);
// Edge `start` deletes what lies left of the playhead, `end` what lies right.
std::optional<std::string> trimOverlay(TimelineDocument& doc, const UUID& id, TimelineDocument::Edge edge, double to);
std::optional<std::string> trimEffect(TimelineDocument& doc, const UUID& id, TimelineDocument::Edge edge, double to);
void clearSplitEdges(TimelineDocument& doc, const UUID& overlayID, bool start, bool end);
// The ids, in document order, that a split at `at` would cut.
std::vector<UUID> overlaysSplittable(const TimelineDocument& doc, const std::set<UUID>& ids, double at);
std::vector<UUID> effectsSplittable(const TimelineDocument& doc, const std::set<UUID>& ids, double at);

} // namespace rediv
