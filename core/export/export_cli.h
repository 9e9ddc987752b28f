#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/json_value.h"
#include "export/export_run.h"

namespace rediv::FFmpegExport {

inline constexpr std::string_view usage =
    "usage: --export <project> <out.mp4|.mov> [--titles <list>] [--title-groups <json>] [--cover-first-frame "
    "on|off] [--app-paints] [--plan] [--allow-missing] [--aspect 9:16|3:4|4:5|1:1|4:3|16:9|21:9|project] "
    "[--resolution 720|1080|1440|2160] [--fps <rate>|project] [--format "
    "mp4H264|mp4HEVC|movH264|movHEVC|movProRes422] | --export --capabilities";

// What the export mode's arguments ask for: the capabilities line, a refusal
// (status 2, the message for the final line) or an export.
struct CapabilitiesRequest {};
struct CLIRefusal {
    std::string message;
};
using CLIParse = std::variant<CapabilitiesRequest, CLIRefusal, RunRequest>;

// Reads the arguments after the first "--export". Relative project and
// output paths are made absolute against `cwd` at once.
CLIParse parseCLI(const std::vector<std::string>& args, const std::filesystem::path& cwd);

// The final lines of the mode.
JSONValue capabilitiesLine();
JSONValue refusalLine(const std::string& message);
JSONValue outcomeLine(const Outcome& outcome, bool dryRun);

// The export mode: progress lines, one final line, exit 0 (done or
// capabilities), 1 (failed, cancelled) or 2 (arguments). A "stop" line or the
// end of standard input cancels. Never returns.
[[noreturn]] void runCLI(const std::vector<std::string>& args);

} // namespace rediv::FFmpegExport
