#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rediv {

// The front matter of a SKILL.md: the "key: value" lines between a first
// line "---" and the next "---", read with a small lenient subset of YAML
// (plain, quoted and block values, indented continuations, comments).
namespace SkillFrontmatter {

using Map = std::map<std::string, std::string>;

// Nothing only when the opening or the closing "---" line is missing.
std::optional<Map> parse(std::string_view text);

} // namespace SkillFrontmatter

namespace SkillLibrary {

std::optional<SkillFrontmatter::Map> frontmatter(const std::filesystem::path& skillFolder);
// The first non-empty line of VERSION.txt (trimmed), else the front matter's
// non-empty "version", else nothing.
std::optional<std::string> readVersion(const std::filesystem::path& skillFolder);
// Line feeds as spaces; longer than `max` characters: the first max-1 and "…".
std::string shortDescription(std::string_view text, std::size_t max = 160);

} // namespace SkillLibrary
} // namespace rediv
