#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mcp/mcp_protocol.h"

namespace rediv {

// The get_transcript tool: what is said in a project, as timed text lines
// ("[1200–3400] สวัสดี") or as the JSON of the file.
namespace TranscriptTool {

// One caption placed on the saved timeline (seconds).
struct Caption {
    double start = 0;
    double duration = 0;
    std::string text;
};

struct Request {
    std::string projectID;
    std::filesystem::path projectDir;
    // The saved timeline's placed captions in stored order; nothing when the
    // project has no saved timeline.
    std::optional<std::vector<Caption>> timelineCaptions;
    std::optional<std::string> clip;
    bool timeline = true;
    std::string format = "text";
};

inline constexpr std::size_t kMaxChars = 60000;

MCPToolResult getTranscript(const Request& request);
// One transcript file, bounded: text answers stop at `maxChars` characters of
// lines, JSON answers at 4 × `maxChars`.
MCPToolResult transcriptFile(const std::filesystem::path& file, std::string_view format, const std::string& label,
                             std::size_t maxChars);
// Names of the clips with a transcript ("analyze/transcripts" and "work/words"),
// once each, sorted by code points.
std::vector<std::string> transcriptClips(const std::filesystem::path& projectDir);
// "[start–end] text" with whole milliseconds, halves away from zero.
std::string lineForm(double startMs, double endMs, std::string_view text);
// Refuses a clip name that could leave the project's transcript folders.
bool isValidClipName(std::string_view name);

} // namespace TranscriptTool

} // namespace rediv
