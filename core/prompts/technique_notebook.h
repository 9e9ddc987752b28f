#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/uuid.h"
#include "recipes/edit_recipe.h"

namespace rediv {

// One working rule of the user's technique notebook.
struct TechniqueLesson {
    UUID id = UUID::random();
    std::string text;
    std::string why;
    std::optional<std::string> style; // a clip style's storage key; absent: every style
    std::string origin = "user";      // "user" or "ai"
    std::chrono::sys_seconds createdAt = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    bool enabled = true;
    friend bool operator==(const TechniqueLesson&, const TechniqueLesson&) = default;
};

// The user's one notebook of lessons, "notebook.json", shared by every project.
namespace TechniqueNotebook {

inline constexpr std::size_t promptLimit = 30;

std::filesystem::path defaultFile(const std::filesystem::path& home);
// The lessons in file order; empty when the file is missing or does not
// decode (one unreadable lesson makes the whole notebook read as empty).
std::vector<TechniqueLesson> load(const std::filesystem::path& file);
Result<void> save(const std::vector<TechniqueLesson>& lessons, const std::filesystem::path& file);
// Enabled lessons of the style or of every style, newest first.
std::vector<TechniqueLesson> applicable(const std::vector<TechniqueLesson>& lessons, ClipStyle style);
std::optional<std::string> promptBlock(const std::vector<TechniqueLesson>& lessons, ClipStyle style);
// The rule of an instruction that begins with "จำไว้…".
std::optional<std::string> rememberText(std::string_view typed);

} // namespace TechniqueNotebook

// The text a lesson stores as its clip style.
std::string_view storageKey(ClipStyle style);

} // namespace rediv
