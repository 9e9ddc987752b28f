#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "editing/edit_command_result.h"
#include "editing/pending_edit.h"
#include "layers/layer_agent_ops.h"
#include "layers/layer_item.h"

namespace rediv {

struct LookEdit;
struct LookTarget;
struct OverlayItem;
struct TimelineDocument;

// The AI edit operations that change how items look. Every builder only
// reads the document: it answers one pending edit of kind "look" or a Thai
// refusal whose text begins with the operation's prefix.
namespace EditOpApplier {

using LookProposal = std::variant<PendingEdit, LayerOpRefusal>;

// "set_title_style", "set_caption_style", "set_transform", "set_keyframes", "set_cutout".
const std::set<std::string>& lookOps();
// Routes a look op to its builder; any other name is refused.
LookProposal lookProposal(const EditCommandBrief::Op& op, const TimelineDocument& doc);

// The item an op names: by "id", "shot", "title_start_ms", "caption_start_ms"
// or "at_ms" with "target" (`defaultTarget` when none is given).
std::variant<LayerItemRef, LayerOpRefusal> lookItem(const EditCommandBrief::Op& op, const TimelineDocument& doc,
                                                    std::string_view prefix, std::string_view defaultTarget);

struct LookName {
    std::string name; // the item's Thai display name
    double at = 0;    // its timeline start
};
LookName lookName(const LayerItemRef& ref, const TimelineDocument& doc);

// The item an op names with its display name, refused when its row is locked
// ("<prefix><name> อยู่ในแถวที่ล็อก").
struct NamedLookItem {
    LayerItemRef ref;
    LookName name;
};
std::variant<NamedLookItem, LayerOpRefusal> unlockedLookItem(const EditCommandBrief::Op& op,
                                                             const TimelineDocument& doc, std::string_view prefix,
                                                             std::string_view defaultTarget);

// The family an op names (absent: keep the font; empty: the system font).
std::variant<std::optional<std::string>, LayerOpRefusal> lookFont(const std::optional<std::string>& text,
                                                                  std::string_view prefix);
// Six upper-case hex digits (absent: no change), or the colour refusal naming the field.
std::variant<std::optional<std::string>, LayerOpRefusal>
lookHex(const std::optional<std::string>& text, std::string_view field, std::string_view prefix);
// The colour refusal: prefix + field + " ต้องเป็นรหัสสี 6 หลัก เช่น FFD60A (ได้ “text”)".
LayerOpRefusal colourRefusal(std::string_view prefix, std::string_view field, std::string_view text);

// Whether applying the edit to a copy of the document would change it.
bool probe(const LookEdit& edit, const TimelineDocument& doc);

// The font families that look ops accept, in catalogue order.
std::vector<std::string> offeredFamilies();

// An op's opacity as a fraction 0.05 … 1: whole numbers, values above 1 and
// values at or below 0 are percents.
double lookOpacity(double value);
// at_ms / 1000 when it lies within the span widened by 0.0001 s at both ends.
std::optional<double> timeInside(const std::optional<double>& atMS, double start, double duration);
// Limited to lo … hi as min(hi, max(lo, value)).
double limitedTo(double value, double lo, double hi);
// A whole number of a fraction × 100, halves away from zero.
std::string wholePercent(double fraction);
// The accepted look edit as a pending edit with a fresh id.
PendingEdit lookPending(LookEdit edit, std::string title, const EditCommandBrief::Op& op);
// The pieces of a title joined by " · ".
std::string joinedPieces(const std::vector<std::string>& pieces);

} // namespace EditOpApplier

namespace LookEditSummary {
// One Thai text per kind of look change in the edits, in first-seen order
// ("ลุคซับ 2 รายการ").
std::vector<std::string> countParts(const std::vector<PendingEdit>& edits);
} // namespace LookEditSummary

} // namespace rediv
