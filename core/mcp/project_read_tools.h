#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "mcp/mcp_protocol.h"
#include "mcp/transcript_tool.h"
#include "project/rediv_project_file.h"

namespace rediv {

struct ProjectHeader;
struct TimelineDocument;

// A project loaded for reading: never locked, never written.
struct ReadOnlyProject {
    std::string id;
    std::filesystem::path dir;
    RedivProjectFile file;
    std::vector<std::string> issues; // what tolerant decoding met
};

// The read tools over the user's projects: list_projects, get_project and the
// project side of get_transcript. Their answers are JSON values with sorted keys.
namespace ProjectReadTools {

// An id naming anything but one folder directly inside the projects folder
// (empty, ".", "..", a leading dot, "/", "\", NUL or another control
// character) is refused before the disk is touched. The error is the user text.
std::variant<ReadOnlyProject, std::string> readProject(const std::filesystem::path& projectsDir, std::string_view id);

MCPJSON summary(const ProjectHeader& header);
MCPJSON summary(const ReadOnlyProject& project);
// {"projectsDir", "total", "projects"} of the projects whose name or id holds
// the query (trimmed, case-insensitive), newest first, at most `limit`.
MCPJSON listProjects(const std::filesystem::path& projectsDir, std::int64_t limit,
                     const std::optional<std::string>& query);
MCPJSON getProject(const ReadOnlyProject& project);

// The saved timeline's placed captions, or nothing without a saved timeline.
std::optional<std::vector<TranscriptTool::Caption>> timelineCaptions(const ReadOnlyProject& project);

// Seconds as whole milliseconds, halves away from zero; nothing when not finite
// or out of the 64-bit range.
std::optional<std::int64_t> milliseconds(double seconds);

} // namespace ProjectReadTools

} // namespace rediv
