#pragma once

#include <set>
#include <string>
#include <vector>

#include "editing/color_requests.h"
#include "editing/edit_command_result.h"
#include "editing/edit_op_plan.h"
#include "editing/shot_target.h"

namespace rediv {
struct TimelineDocument;

// The three colour operations of an agent's answer. Pure: they read the
// document and the operation; nothing changes until an edit is accepted.
namespace EditOpApplier {

// "set_color", "match_color", "auto_color".
const std::set<std::string>& colorOps();

// The segments an operation names: an inset at "at_ms" for an inset target,
// every playing main shot for "all"/"all_cuts", else the shot `speedTarget` finds.
std::vector<TimelineSegment> colorTargets(const EditCommandBrief::Op& op, const TimelineDocument& document);
// set_color: a pending colour edit with one change per shot whose grade really changes.
Built<PendingEdit> colorProposal(const EditCommandBrief::Op& op, const TimelineDocument& document);
// auto_color: a request resolved later on decoded frames.
Built<ColorAutoRequest> colorAutoRequest(const EditCommandBrief::Op& op, const TimelineDocument& document);
// match_color: a request resolved later; the reference piece is the planner's to fill.
Built<ColorMatchRequest> colorMatchRequest(const EditCommandBrief::Op& op);

// The planner's branch for the three colour operations: the pending edit,
// the (merged) request or the refusal goes into the plan. False for any other op.
bool planColorOp(const EditCommandBrief::Op& op, const TimelineDocument& document, EditOpPlan& plan);

} // namespace EditOpApplier
} // namespace rediv
