#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace rediv {

// The named instruction texts of the app's data pack ("PromptText/<name>.txt"),
// cached per process once found, with their "{{key}}" placeholders filled.
// Any thread may call these.
namespace PromptText {

inline constexpr std::string_view missingMarker = "⟦DIZEZOV-PROMPT-TEXT-MISSING⟧";
// The Thai description of a prompt that still holds the marker.
std::string missingMessage();

// The text as stored, less one trailing line feed; none when the pack lacks
// it or it is not UTF-8 (misses are not cached).
std::optional<std::string> raw(std::string_view name);
// Every "{{key}}" of `values` replaced literally; a missing text gives the
// marker, "(", the name and ")".
std::string text(std::string_view name, const std::map<std::string, std::string>& values = {});
std::vector<std::string> lines(std::string_view name);
// Fails (and logs) when the prompt still holds the marker.
[[nodiscard]] Result<void> check(std::string_view prompt);
void resetCache();
// Every "{{key}}" of a text, sorted, without repeats.
std::vector<std::string> placeholders(std::string_view text);

} // namespace PromptText
} // namespace rediv
