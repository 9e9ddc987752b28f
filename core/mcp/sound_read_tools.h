#pragma once

#include <filesystem>
#include <string_view>

#include "mcp/mcp_protocol.h"

namespace rediv {

class SoundLengths;
struct TimelineDocument;

// The list_sounds tool: the sound library's effects and music beds with their
// lengths and, for a saved timeline, whether it already uses each file.
namespace SoundReadTools {

// `kind` is "sfx", "music" or "all"; `lengths` is none when lengths are not
// probed. The answer holds "sfx" unless kind is "music" and "music" unless it
// is "sfx".
MCPJSON listSounds(const std::filesystem::path& kitRoot, std::string_view kind, const TimelineDocument* timeline,
                   SoundLengths* lengths);

} // namespace SoundReadTools

} // namespace rediv
