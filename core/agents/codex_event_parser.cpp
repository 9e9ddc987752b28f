#include "agents/codex_event_parser.h"

#include <cmath>

#include "agents/claude_event_parser.h"
#include "base/graphemes.h"

namespace rediv::CodexEventParser {

namespace {

std::string trim(std::string_view text) {
    constexpr std::string_view blank = " \t\r\n\v\f";
    const std::size_t begin = text.find_first_not_of(blank);
    if (begin == std::string_view::npos)
        return {};
    return std::string(text.substr(begin, text.find_last_not_of(blank) - begin + 1));
}

std::optional<std::string> text(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    return value != nullptr && value->isString() ? std::optional<std::string>(value->asString()) : std::nullopt;
}

std::int64_t count(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    if (value == nullptr || !value->isNumber())
        return 0;
    if (std::optional<std::int64_t> whole = value->asInt64())
        return *whole;
    const double number = std::trunc(value->asNumber());
    // Counts beyond 64 bits, or not finite, read as 0.
    if (!std::isfinite(number) || number >= 9.2e18 || number <= -9.2e18)
        return 0;
    return static_cast<std::int64_t>(number);
}

RedivRunEvent finished(const std::optional<std::string>& thread, bool isError) {
    RedivRunResult result;
    result.isError = isError;
    result.sessionID = thread;
    return {RedivRunEvent::Finished{result}};
}

} // namespace

std::optional<AgentTokenUsage> usageOf(const JSONValue& event) {
    const JSONValue* usage = event.find("usage");
    if (usage == nullptr || !usage->isObject())
        return std::nullopt;
    return AgentTokenUsage{count(*usage, "input_tokens"), count(*usage, "cached_input_tokens"),
                           count(*usage, "output_tokens"), count(*usage, "reasoning_output_tokens")};
}

std::string unwrapShell(std::string_view command) {
    for (std::string_view wrapper : {"/bin/zsh -lc ", "/bin/bash -lc ", "bash -lc ", "zsh -lc ", "sh -c "}) {
        if (!command.starts_with(wrapper))
            continue;
        std::string_view rest = command.substr(wrapper.size());
        if (rest.size() >= 2 && (rest.front() == '\'' || rest.front() == '"') && rest.back() == rest.front())
            rest = rest.substr(1, rest.size() - 2);
        return std::string(rest);
    }
    return std::string(command);
}

std::optional<std::string> toolName(std::string_view type, const JSONValue& item) {
    if (type == "command_execution")
        return "Bash";
    if (type == "file_change")
        return "Edit";
    if (type == "web_search")
        return "WebSearch";
    if (type == "mcp_tool_call")
        return "mcp__" + text(item, "server").value_or("mcp") + "__" + text(item, "tool").value_or("tool");
    if (type == "collab_tool_call")
        return "Agent";
    return std::nullopt;
}

std::string detail(std::string_view type, const JSONValue& item) {
    if (type == "command_execution")
        return Graphemes::prefix(unwrapShell(text(item, "command").value_or("")), 110);
    if (type == "web_search")
        return text(item, "query").value_or("");
    if (type != "file_change")
        return {};
    const JSONValue* changes = item.find("changes");
    if (changes == nullptr || !changes->isArray())
        return {};
    std::vector<std::string> names;
    for (const JSONValue& change : changes->asArray()) {
        std::optional<std::string> path = change.isObject() ? text(change, "path") : std::nullopt;
        if (!path)
            continue;
        const std::size_t slash = path->find_last_of('/');
        names.push_back(slash == std::string::npos ? *path : path->substr(slash + 1));
    }
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < 3; ++i)
        out += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > 3)
        out += " +" + std::to_string(names.size() - 3);
    return out;
}

std::optional<ToolFailure> failure(std::string_view type, const JSONValue& item) {
    const std::optional<std::string> status = text(item, "status");
    const bool failedStatus = status == std::optional<std::string>("failed");
    if (type == "command_execution") {
        if (status == std::optional<std::string>("declined"))
            return ToolFailure{ToolFailure::Blocked{unwrapShell(text(item, "command").value_or(""))}};
        const JSONValue* exitValue = item.find("exit_code");
        const std::optional<std::int64_t> exitCode =
            exitValue != nullptr && exitValue->isNumber() ? exitValue->asInt64() : std::nullopt;
        std::optional<std::int64_t> n;
        if (exitCode && *exitCode != 0)
            n = exitCode;
        else if (exitCode && failedStatus)
            n = 0;
        else if (!exitCode && failedStatus)
            n = 1;
        if (!n)
            return std::nullopt;
        return ClaudeEventParser::classify("Exit code " + std::to_string(*n) + "\n" +
                                           text(item, "aggregated_output").value_or(""));
    }
    if (type == "mcp_tool_call") {
        const JSONValue* error = item.find("error");
        if (error != nullptr && error->isObject())
            return ToolFailure{
                ToolFailure::Failed{Graphemes::prefix(text(*error, "message").value_or("MCP tool error"), 160)}};
        if (error != nullptr && error->isString() && !error->asString().empty())
            return ToolFailure{ToolFailure::Failed{Graphemes::prefix(error->asString(), 160)}};
        if (failedStatus)
            return ToolFailure{ToolFailure::Failed{"MCP tool failed"}};
        return std::nullopt;
    }
    if (type == "file_change")
        return failedStatus ? std::optional<ToolFailure>(ToolFailure{ToolFailure::Failed{"แก้ไฟล์ไม่สำเร็จ"}})
                            : std::nullopt;
    if ((type == "web_search" || type == "collab_tool_call") && failedStatus)
        return ToolFailure{ToolFailure::Failed{std::string(type) + " failed"}};
    return std::nullopt;
}

std::vector<RedivRunEvent> Stream::feed(std::string_view line) {
    const std::string trimmed = trim(line);
    if (!trimmed.starts_with("{"))
        return {};
    Result<JSONValue> json = parseJSON(trimmed);
    if (!json || !json->isObject())
        return {};
    const std::optional<std::string> type = text(*json, "type");
    if (!type)
        return {};
    if (*type == "thread.started") {
        std::optional<std::string> id = text(*json, "thread_id");
        if (!id || id->empty())
            return {};
        threadID = id;
        return {{RedivRunEvent::SessionStarted{*id}}};
    }
    if (*type == "turn.completed") {
        turnCompleted = true;
        if (std::optional<AgentTokenUsage> counted = usageOf(*json))
            usage = counted;
        return {finished(threadID, false)};
    }
    if (*type == "turn.failed") {
        turnFailed = true;
        const JSONValue* error = json->find("error");
        std::optional<std::string> message = error != nullptr && error->isObject() ? text(*error, "message") : std::nullopt;
        lastError = message.value_or("turn failed");
        return {{RedivRunEvent::AssistantText{"Codex: " + *lastError}}, finished(threadID, true)};
    }
    if (*type == "error") {
        lastError = text(*json, "message").value_or("error");
        return {{RedivRunEvent::AssistantText{"Codex แจ้ง: " + *lastError}}};
    }
    if (*type == "item.started" || *type == "item.updated" || *type == "item.completed") {
        const JSONValue* item = json->find("item");
        std::optional<std::string> itemType = item != nullptr && item->isObject() ? text(*item, "type") : std::nullopt;
        if (!itemType)
            return {};
        return itemEvents(*type, *itemType, *item);
    }
    return {};
}

std::vector<RedivRunEvent> Stream::itemEvents(std::string_view phase, const std::string& type, const JSONValue& item) {
    const std::string id = text(item, "id").value_or("");
    const bool completed = phase == "item.completed";
    if (type == "agent_message") {
        if (!completed)
            return {};
        std::string said = trim(text(item, "text").value_or(""));
        if (said.empty())
            return {};
        lastMessage = said;
        return {{RedivRunEvent::AssistantText{said}}};
    }
    if (type == "reasoning")
        return completed ? std::vector<RedivRunEvent>{{RedivRunEvent::Thinking{}}} : std::vector<RedivRunEvent>{};
    if (type == "error") {
        if (!completed)
            return {};
        return {{RedivRunEvent::AssistantText{"Codex แจ้ง: " + text(item, "message").value_or("error")}}};
    }
    const std::optional<std::string> name = toolName(type, item);
    if (!name || phase == "item.updated")
        return {};
    if (phase == "item.started") {
        const bool fresh = m_startedItems.insert(id).second;
        if (!id.empty() && !fresh)
            return {};
        return {{RedivRunEvent::ToolStarted{*name, detail(type, item)}}};
    }
    const std::optional<ToolFailure> failed = failure(type, item);
    if (!id.empty() && m_startedItems.erase(id) > 0)
        return {{RedivRunEvent::ToolFinished{*name, failed}}};
    return {{RedivRunEvent::ToolStarted{*name, detail(type, item)}}, {RedivRunEvent::ToolFinished{*name, failed}}};
}

} // namespace rediv::CodexEventParser
