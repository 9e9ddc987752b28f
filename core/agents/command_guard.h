#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "base/result.h"

namespace rediv {

// The command guard's per-run configuration; its JSON form is one object with
// these five keys, each an array of strings (a missing key is an empty list).
struct CommandGuardConfig {
    std::vector<std::string> write;         // folders the job may write (absolute Windows paths)
    std::vector<std::string> secret;        // key files and the app's private folders
    std::vector<std::string> hosts;         // paid services ("*." dropped before matching)
    std::vector<std::string> allowPrefixes; // command beginnings let through unscreened
    std::vector<std::string> allowExact;    // whole commands let through unscreened

    // A present key whose value is not an array of strings fails.
    static Result<CommandGuardConfig> fromJSON(std::string_view text);
    JSONValue toJSON() const;
    friend bool operator==(const CommandGuardConfig&, const CommandGuardConfig&) = default;
};

// Screens one shell command of an agent, by its words and substrings, without
// running anything or touching the disk.
namespace CommandGuard {

inline constexpr std::string_view flag = "--command-guard";

// The reason a command is refused (without the "Dizezov: " prefix and the
// " - blocked" suffix), or none when it may run.
std::optional<std::string> refusal(std::string_view command, const CommandGuardConfig& config);
std::set<std::string> tokens(std::string_view text);
std::vector<std::string> paths(std::string_view command);
bool inside(std::string_view path, const std::vector<std::string>& folders);

// The hook answer for the whole argument list and the hook's standard input:
// the reason to print (already "Dizezov: … - blocked"), or none to allow.
std::optional<std::string> answer(const std::vector<std::string>& args, std::string_view input);

} // namespace CommandGuard
} // namespace rediv
