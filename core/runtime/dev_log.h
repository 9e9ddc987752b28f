#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_platform.h"
#include "platform/process_spec.h"

namespace rediv {

class DevTail;

// The core's developer log: one file per core process in the developer-log
// folder, written in the background through one serial queue, every line
// cleaned of secret-shaped values. Any thread may call any operation; none
// waits for the disk and none ever reports a failure.
namespace DevLog {

enum class Level { debug, info, warn, error, fatal };
std::string_view levelText(Level level); // "DEBUG", "INFO", "WARN", "ERROR", "FATAL"

inline constexpr std::string_view enabledDefaultsKey = "devLog";
inline constexpr int keepLaunches = 30;
inline constexpr int keepHelperLogs = 12;
inline constexpr int keepRuns = 60;
inline constexpr std::string_view appLogSuffix = "-dizezov.log";
inline constexpr std::string_view helperLogSuffix = "-dizezov-helper.log";
inline constexpr std::string_view appCoreEnv = "DIZEZOV_APP_CORE";

// Decided once per process: the "devLog" setting when it holds a boolean,
// else true.
bool enabled();
// The rule behind `enabled`, for any stored value.
bool enabledFor(const std::optional<bool>& setting);

// $REDIV_DEVLOG_DIR when set and not empty, else ~/Library/Logs/Dizezov. Not
// created here.
std::filesystem::path directory();

bool isHelperProcess(const std::vector<std::string>& arguments, const EnvironmentMap& environment,
                     HostPlatform platform);
// With this process's arguments, environment and platform.
bool isHelperProcess();

// Queues one line and returns at once.
void log(Level level, std::string_view tag, std::string_view message,
         std::optional<std::string_view> detail = std::nullopt);

// Waits until every line queued so far has been handled (tests, diagnostics).
void drain();

// The summary entry of a finished child process: INFO "<tool> สำเร็จ" for exit
// status 0, else ERROR "<tool> ล้มเหลว" with the tail of its stderr.
struct Entry {
    Level level;
    std::string message;
    std::string detail;
};
Entry processEntry(std::string_view tool, const std::vector<std::string>& args,
                   const std::optional<std::filesystem::path>& cwd, std::optional<std::int32_t> status,
                   double seconds, const DevTail* tail, std::optional<std::string_view> note);
void process(std::string_view tag, std::string_view tool, const std::vector<std::string>& args,
             const std::optional<std::filesystem::path>& cwd, std::optional<std::int32_t> status, double seconds,
             const DevTail* tail = nullptr, std::optional<std::string_view> note = std::nullopt);

// The text with every secret-shaped value replaced by "[REDACTED]"; running
// it again changes nothing.
std::string redact(std::string_view text);

// A shell-like printable command line, at most 4,000 characters and " …(ตัด)".
std::string commandLine(std::string_view tool, const std::vector<std::string>& args);

// The process-wide project label (empty at the start).
std::optional<std::string> project();
void setProject(std::optional<std::string> label);

// Keeps the newest `keep` entries of the folder (files, or folders when
// `directories`) whose names end with `suffix` (any name when empty); names
// begin with their time stamp, so name order is age order.
void prune(const std::filesystem::path& dir, std::string_view suffix, int keep, bool directories);

// "yyyyMMdd-HHmmss" in local time: the stamp that begins log-file and
// run-folder names.
std::string stamp(std::chrono::system_clock::time_point time);

// One finished line as it reaches the file (time "HH:mm:ss.SSS" local,
// redacted, continuation lines indented, line break at the end).
std::string formatLine(std::chrono::system_clock::time_point time, Level level, std::string_view tag,
                       std::string_view message, std::optional<std::string_view> detail);

} // namespace DevLog
} // namespace rediv
