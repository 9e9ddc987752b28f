#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "editing/edit_command_result.h"
#include "editing/edit_op_plan.h"
#include "editing/pending_edit.h"
#include "layers/layer_agent_ops.h"
#include "motion/motion_template.h"

namespace rediv {

struct TimelineDocument;

// Planning of the agent's ops that put a motion graphic on the timeline:
// add_motion (a library template, rendered here for free) and create_motion
// (a new graphic made by a paid AI job). Planning changes nothing.
namespace EditOpApplier {

const std::set<std::string>& motionOps();

using MotionLibrary = std::function<std::vector<MotionTemplate>()>;

// A pending edit of kind motion, or a Thai refusal. `library` is called at
// most once, and only when the op names a template.
std::variant<PendingEdit, LayerOpRefusal> motionProposal(const EditCommandBrief::Op& op,
                                                         const TimelineDocument& doc, const EditOpContext& context,
                                                         const MotionLibrary& library);

// A template by id (exact, then without case), folder or name, then by a
// unique containment of three characters or more.
std::optional<MotionTemplate> resolveMotionTemplate(std::string_view text, const std::vector<MotionTemplate>& library);

// A placement by its raw value or a synonym ("Top Right", "มุมขวาบน", "full").
std::optional<MotionScenePlacement> motionPlacement(const std::optional<std::string>& word);

} // namespace EditOpApplier

} // namespace rediv
