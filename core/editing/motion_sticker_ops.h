#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <variant>

#include "design/motion_sticker.h"
#include "editing/edit_command_result.h"
#include "editing/pending_edit.h"
#include "layers/layer_agent_ops.h"

namespace rediv {

namespace EditOpApplier {

using MotionStickerLookup = std::function<std::optional<MotionSticker>(std::string_view id)>;

// An add_sticker op that names an animated sticker ("anim:" + slug in its
// emoji or path): a sticker edit, a look edit when it gives a width or a
// position, or a Thai refusal. None when the op names no animated sticker.
std::optional<std::variant<PendingEdit, LayerOpRefusal>>
motionStickerProposal(const EditCommandBrief::Op& op, const MotionStickerLookup& find = MotionSticker::find);

} // namespace EditOpApplier

} // namespace rediv
