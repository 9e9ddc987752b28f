#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.h"
#include "skills/kit_layout.h"

namespace rediv {

// What Kit/do40 is connected to. The app copy (Kit/do40-bundled) is complete
// when it holds CLAUDE.md and .agents/skills/do40-analyze/SKILL.md.
namespace SkillConnector {

// Nothing for a complete vendor kit folder, else why not.
std::optional<std::string> validate(const std::filesystem::path& vendor);
bool bundledKitReady(const KitLayout& layout);
// Kit/do40 exists and is physically the app copy.
bool isUsingBundled(const KitLayout& layout);
// The real folder behind Kit/do40 while it is the complete app copy.
std::optional<std::filesystem::path> connectedVendor(const KitLayout& layout);

} // namespace SkillConnector

namespace SkillLibrary {

// Refuses a destination that lies, links resolved, inside the vendor's kit
// ("ปลายทางอยู่ในโฟลเดอร์ do40 ของ vendor (…) — แอปไม่เขียนที่นั่น").
Result<void> guardOutsideVendor(const std::filesystem::path& destination, const KitLayout& layout);

} // namespace SkillLibrary
} // namespace rediv
