#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "runtime/rediv_run_event.h"

namespace rediv {

// Claude Code's stream-json output, one line at a time. Pure functions: every
// line gives exactly one event, anything unreadable `ignored`.
namespace ClaudeEventParser {

RedivRunEvent parse(std::string_view line);
// The failure class of a failed tool call's error text (never absent).
ToolFailure classify(std::string_view errorText);
bool isScratchTraceback(const std::vector<std::string>& lines);
std::optional<std::string> stageLabel(std::string_view tool, std::string_view detail);
// The detail shown for a tool call.
std::string describe(std::string_view tool, const JSONValue* input);
// The model that cost most in a "modelUsage" object.
std::optional<std::string> mainModel(const JSONValue& usage);

} // namespace ClaudeEventParser
} // namespace rediv
