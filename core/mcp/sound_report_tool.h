#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "mcp/mcp_protocol.h"

namespace rediv {

struct ReadOnlyProject;

// The get_sound_report tool: the saved timeline's sound measured on the same
// graph an export plays, as the Thai report or as JSON.
namespace SoundReportTool {

// `ffmpeg` and `ffprobe` are the tools found on the search path (none when
// missing). Blocks while the report renders.
MCPToolResult getSoundReport(const ReadOnlyProject& project, std::string_view format,
                             const std::optional<std::string>& ffmpeg, const std::optional<std::string>& ffprobe);

// The loudness the project's recipe aims its export at (−14 LUFS unless it says otherwise).
double targetLUFS(const ReadOnlyProject& project);

} // namespace SoundReportTool
} // namespace rediv
