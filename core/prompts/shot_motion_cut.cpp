#include "prompts/shot_motion_cut.h"

#include "prompts/prompt_text.h"

namespace rediv::ShotMotion {

std::string cutSection(const std::string& path) { return PromptText::text("shot-motion-cut", {{"path", path}}); }

} // namespace rediv::ShotMotion
