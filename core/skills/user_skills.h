#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/uuid.h"
#include "skills/kit_layout.h"
#include "skills/skill_catalog.h"

namespace rediv {

// The user's own skills ("Skill ของคุณ") in "my skills": text only, named
// "my-…", usable only while their files match the trust record
// "my-skills-trust.json" made when they were placed on this machine.
namespace UserSkills {

inline constexpr std::string_view namePrefix = "my-";
inline const std::set<std::string> textExtensions{"md", "txt", "json"};
inline constexpr std::int64_t maxBytes = 2'097'152;
inline const std::set<std::string> allowedFrontmatterKeys{"name", "description", "version"};
inline constexpr std::int64_t maxArchiveBytes = 8'388'608;
inline constexpr std::size_t maxReviewCharacters = 300000;

using Digests = std::map<std::string, std::string>;

// The trust record: skill name → relative path → lower-case SHA-256.
struct Trust {
    std::int64_t schema = 1;
    std::map<std::string, Digests> skills;

    static Result<Trust> decode(std::string_view text);
    std::string encode() const;
};

// ---- checks and trust ----
std::optional<std::string> textOnlyProblem(const std::filesystem::path& folder,
                                           const std::set<std::string>& ignoring = {"dizezov-skill.json"});
std::optional<std::string> contentProblem(std::string_view text, std::string_view rel);
std::optional<std::string> frontmatterProblem(std::string_view text);
// Invisible direction and tag characters removed, "!`" and "```!"/"~~~!"
// command markers broken.
std::string defang(std::string_view text);
Digests hashes(const std::filesystem::path& folder);
std::optional<std::string> verify(const std::string& name, const std::filesystem::path& folder, const KitLayout& layout);
// The record to change and write back; an undecodable one is copied aside first.
Trust trustForUpdate(const KitLayout& layout, std::chrono::system_clock::time_point now);
Result<void> saveTrust(const Trust& trust, const KitLayout& layout);

// ---- listing ----
std::vector<std::string> names(const KitLayout& layout);
std::optional<std::string> nameProblem(std::string_view name);
std::vector<SkillInfo> list(const KitLayout& layout);
std::vector<NamedFolder> usable(const KitLayout& layout);

// ---- making and placing ----
struct Lesson {
    std::string text;
    std::string why;
    std::optional<std::string> style;
    std::chrono::sys_seconds createdAt{};
};
// One liked example as the skill shows it: its prompt entry, name and style label.
struct ExampleEntry {
    std::string entry;
    std::string name;
    std::string styleLabel;
};
std::string slug(std::string_view title);
// "SKILL.md" and "references/example-<n>.md". `styleNames` gives the Thai
// name of each clip style's key (lessons of other keys are headed by the key).
std::map<std::string, std::string> compose(const std::string& name, const std::string& title,
                                           const std::string& description, const std::vector<Lesson>& lessons,
                                           const std::vector<ExampleEntry>& examples,
                                           const std::map<std::string, std::string>& styleNames,
                                           std::chrono::system_clock::time_point now);
Result<std::filesystem::path> write(const std::string& name, const std::map<std::string, std::string>& files,
                                    const KitLayout& layout,
                                    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
Result<std::filesystem::path> place(const std::filesystem::path& folder, const std::string& name,
                                    const KitLayout& layout, std::chrono::system_clock::time_point now);
Result<std::filesystem::path> remove(const std::string& name, const KitLayout& layout,
                                     std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// ---- import ----
struct Candidate {
    UUID id = UUID::random();
    std::string name;
    std::string description;
    std::filesystem::path folder;
    std::string skillText;
    int fileCount = 0;
    bool replaces = false;
    std::vector<std::string> errors;
    bool isValid() const { return errors.empty(); }
};
struct Inspection {
    std::filesystem::path source;
    std::vector<Candidate> candidates;
    std::filesystem::path workDir;
    std::vector<Candidate> valid() const;
    void cleanup() const;
};
std::string readable(const std::filesystem::path& folder);
Result<Inspection> inspect(const std::filesystem::path& file, const KitLayout& layout,
                           const std::filesystem::path& tempRoot = std::filesystem::temp_directory_path());
Result<std::filesystem::path> accept(const Candidate& candidate, const KitLayout& layout,
                                     std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

} // namespace UserSkills
} // namespace rediv
