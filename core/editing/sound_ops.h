#pragma once

#include <set>
#include <string>

#include "editing/edit_command_result.h"
#include "editing/edit_op_plan.h"
#include "editing/pending_edit.h"
#include "editing/shot_target.h"

namespace rediv {
struct TimelineDocument;

// The seven sound operations of an agent's answer. Pure: each reads the
// document and turns one operation into one pending edit or a Thai refusal.
namespace EditOpApplier {

// "sound_range", "lane_level", "split_background", "split_speakers",
// "voice_isolation", "fit_music", "extend_music" (compared exactly).
const std::set<std::string>& soundOps();

// A range mute or gain, a lane level, or one of the sound jobs.
Built<PendingEdit> soundProposal(const EditCommandBrief::Op& op, const TimelineDocument& document);

// The planner's branch for the sound operations: the pending edit or the
// refusal goes into the plan. False for any other op.
bool planSoundOp(const EditCommandBrief::Op& op, const TimelineDocument& document, EditOpPlan& plan);

} // namespace EditOpApplier
} // namespace rediv
