#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/ffmpeg_dialect.h"

namespace rediv::FFmpegExport {

// The argument list with the graph after "-filter_complex" replaced by the
// script file `path`, under the dialect's file option; unchanged when there is
// no graph. A graph is never passed inline by the runner.
std::vector<std::string> withFilterScript(std::vector<std::string> arguments, const std::string& path,
                                          const FFmpegDialect& dialect);

// The short Thai failure text of FFmpeg's standard error (at most 3 lines).
std::string errorLines(std::string_view standardError);

// The string members of the last "{…}" of an output (the loudness report).
std::optional<std::map<std::string, std::string>> lastJSON(std::string_view output);

} // namespace rediv::FFmpegExport
