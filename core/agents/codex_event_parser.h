#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "agents/agent_backend.h"
#include "base/json_value.h"

namespace rediv {

// Codex's `exec --json` lines as run events, the same events Claude Code's
// stream gives.
namespace CodexEventParser {

// One run's stream: fed every line in order, read once the child has ended.
// Not for use from several threads at once.
class Stream {
public:
    std::vector<RedivRunEvent> feed(std::string_view line);

    std::optional<std::string> threadID;
    std::optional<AgentTokenUsage> usage;
    std::optional<std::string> lastMessage;
    std::optional<std::string> lastError;
    bool turnFailed = false;
    bool turnCompleted = false;

private:
    std::vector<RedivRunEvent> itemEvents(std::string_view phase, const std::string& type, const JSONValue& item);
    std::set<std::string> m_startedItems;
};

std::optional<AgentTokenUsage> usageOf(const JSONValue& event);
std::optional<std::string> toolName(std::string_view type, const JSONValue& item);
std::string detail(std::string_view type, const JSONValue& item);
std::optional<ToolFailure> failure(std::string_view type, const JSONValue& item);
std::string unwrapShell(std::string_view command);

} // namespace CodexEventParser
} // namespace rediv
