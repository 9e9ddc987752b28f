#include "agents/claude_event_parser.h"

#include <algorithm>
#include <cmath>

#include "base/graphemes.h"
#include "base/text_case.h"
#include "runtime/text_pattern.h"

namespace rediv::ClaudeEventParser {

namespace {

constexpr std::string_view kBlank = " \t\r\n\v\f";

std::string trim(std::string_view text, std::string_view chars = kBlank) {
    const std::size_t begin = text.find_first_not_of(chars);
    if (begin == std::string_view::npos)
        return {};
    return std::string(text.substr(begin, text.find_last_not_of(chars) - begin + 1));
}

const JSONValue* member(const JSONValue& object, std::string_view key, JSONValue::Kind kind) {
    const JSONValue* value = object.find(key);
    return value != nullptr && value->kind() == kind ? value : nullptr;
}

std::optional<std::string> text(const JSONValue& object, std::string_view key) {
    const JSONValue* value = member(object, key, JSONValue::Kind::String);
    return value ? std::optional<std::string>(value->asString()) : std::nullopt;
}

std::optional<double> number(const JSONValue& object, std::string_view key) {
    const JSONValue* value = member(object, key, JSONValue::Kind::Number);
    return value ? std::optional<double>(value->asNumber()) : std::nullopt;
}

std::optional<std::int64_t> integer(const JSONValue& object, std::string_view key) {
    const JSONValue* value = member(object, key, JSONValue::Kind::Number);
    return value ? value->asInt64() : std::nullopt;
}

std::string cut160(std::string_view line) { return Graphemes::prefix(line, 160); }

std::string lastComponent(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

RedivRunEvent finished(const JSONValue& object) {
    RedivRunResult result;
    result.costUSD = number(object, "total_cost_usd");
    result.durationMS = integer(object, "duration_ms");
    if (!result.durationMS)
        result.durationMS = integer(object, "duration_api_ms");
    const JSONValue* isError = member(object, "is_error", JSONValue::Kind::Bool);
    result.isError = isError ? isError->asBool() : text(object, "subtype") == std::optional<std::string>("error");
    result.sessionID = text(object, "session_id");
    if (const JSONValue* usage = member(object, "modelUsage", JSONValue::Kind::Object))
        result.model = mainModel(*usage);
    if (isError && isError->asBool())
        result.errorText = text(object, "result");
    return {RedivRunEvent::Finished{result}};
}

RedivRunEvent rateLimit(const JSONValue& object) {
    const JSONValue* info = member(object, "rate_limit_info", JSONValue::Kind::Object);
    const JSONValue* windows = info ? member(*info, "unifiedWindows", JSONValue::Kind::Object) : nullptr;
    const JSONValue* five = windows ? member(*windows, "five_hour", JSONValue::Kind::Object) : nullptr;
    if (five == nullptr)
        return {RedivRunEvent::Ignored{}};
    const JSONValue* seven = member(*windows, "seven_day", JSONValue::Kind::Object);
    RedivRateLimit limit;
    limit.fiveHourUsed = number(*five, "utilization").value_or(0);
    const double resets = number(*five, "resetsAt").value_or(0);
    // Seconds beyond the clock's range are held at its ends.
    const double clamped = std::isfinite(resets) ? std::clamp(resets, -9.0e9, 9.0e9) : 0;
    limit.fiveHourResetsAt = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(clamped)));
    limit.sevenDayUsed = seven ? number(*seven, "utilization").value_or(0) : 0;
    return {RedivRunEvent::RateLimit{limit}};
}

const JSONValue::Array* contentBlocks(const JSONValue& object) {
    const JSONValue* message = member(object, "message", JSONValue::Kind::Object);
    const JSONValue* content = message ? member(*message, "content", JSONValue::Kind::Array) : nullptr;
    return content ? &content->asArray() : nullptr;
}

RedivRunEvent assistant(const JSONValue& object) {
    const JSONValue::Array* blocks = contentBlocks(object);
    if (blocks == nullptr)
        return {RedivRunEvent::Ignored{}};
    for (const JSONValue& block : *blocks) {
        if (!block.isObject())
            continue;
        const std::optional<std::string> type = text(block, "type");
        if (!type)
            continue;
        if (*type == "tool_use") {
            const std::string name = text(block, "name").value_or("tool");
            return {RedivRunEvent::ToolStarted{name, describe(name, member(block, "input", JSONValue::Kind::Object))}};
        }
        if (*type == "text") {
            std::string said = trim(text(block, "text").value_or(""));
            if (!said.empty())
                return {RedivRunEvent::AssistantText{std::move(said)}};
            continue;
        }
        if (*type == "thinking")
            return {RedivRunEvent::Thinking{}};
    }
    return {RedivRunEvent::Ignored{}};
}

RedivRunEvent user(const JSONValue& object) {
    const JSONValue::Array* blocks = contentBlocks(object);
    if (blocks == nullptr)
        return {RedivRunEvent::Ignored{}};
    for (const JSONValue& block : *blocks) {
        if (!block.isObject() || text(block, "type") != std::optional<std::string>("tool_result"))
            continue;
        const JSONValue* isError = member(block, "is_error", JSONValue::Kind::Bool);
        if (isError == nullptr || !isError->asBool())
            return {RedivRunEvent::ToolFinished{"", std::nullopt}};
        std::string errorText;
        if (std::optional<std::string> plain = text(block, "content")) {
            errorText = *plain;
        } else if (const JSONValue* parts = member(block, "content", JSONValue::Kind::Array)) {
            bool first = true;
            for (const JSONValue& part : parts->asArray()) {
                std::optional<std::string> piece = part.isObject() ? text(part, "text") : std::nullopt;
                if (!piece)
                    continue;
                errorText += (first ? "" : "\n") + *piece;
                first = false;
            }
        }
        return {RedivRunEvent::ToolFinished{"", classify(errorText)}};
    }
    return {RedivRunEvent::Ignored{}};
}

bool isKeyLine(const std::string& line) {
    static const TextPattern errorName(R"(\b[A-Z][A-Za-z]*(Error|Exception)\b:?)");
    return line.starts_with("Traceback") || line.find("Conversion failed") != std::string::npos ||
           line.find("Error while") != std::string::npos || line.find(" error: ") != std::string::npos ||
           lowercased(line).starts_with("error:") || errorName.search(line);
}

std::vector<std::string> nonEmptyLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line = trim(text.substr(at, end - at), " \t");
        if (!line.empty())
            lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

ToolFailure keyLineFailure(const std::vector<std::string>& lines, const std::string& line) {
    if (isScratchTraceback(lines))
        return {ToolFailure::Scratch{cut160(line)}};
    return {ToolFailure::Failed{cut160(line)}};
}

const std::string* lastKeyLine(const std::vector<std::string>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (isKeyLine(*it))
            return &*it;
    return nullptr;
}

} // namespace

std::optional<std::string> mainModel(const JSONValue& usage) {
    if (!usage.isObject())
        return std::nullopt;
    std::optional<std::string> best;
    double bestCost = 0;
    for (const auto& [key, value] : usage.asObject()) {
        const std::optional<double> cost = value.isObject() ? number(value, "costUSD") : std::nullopt;
        const double c = cost.value_or(0);
        if (!best || c > bestCost) {
            best = key;
            bestCost = c;
        }
    }
    return best;
}

std::string describe(std::string_view tool, const JSONValue* input) {
    if (input == nullptr)
        return {};
    auto field = [&](std::string_view key) { return text(*input, key).value_or(""); };
    if (tool == "Bash") {
        std::string description = field("description");
        return !description.empty() ? description : Graphemes::prefix(field("command"), 110);
    }
    if (tool == "Read" || tool == "Write" || tool == "Edit" || tool == "NotebookEdit")
        return lastComponent(field("file_path"));
    if (tool == "Skill")
        return field("skill");
    if (tool == "Task" || tool == "Agent")
        return field("description");
    if (tool == "Glob" || tool == "Grep")
        return field("pattern");
    return {};
}

RedivRunEvent parse(std::string_view line) {
    const std::string trimmed = trim(line);
    if (!trimmed.starts_with("{"))
        return {RedivRunEvent::Ignored{}};
    Result<JSONValue> json = parseJSON(trimmed);
    if (!json || !json->isObject())
        return {RedivRunEvent::Ignored{}};
    if (number(*json, "total_cost_usd"))
        return finished(*json);
    const std::optional<std::string> type = text(*json, "type");
    if (!type)
        return {RedivRunEvent::Ignored{}};
    if (*type == "system") {
        std::optional<std::string> session = text(*json, "session_id");
        if (text(*json, "subtype") != std::optional<std::string>("init") || !session)
            return {RedivRunEvent::Ignored{}};
        return {RedivRunEvent::SessionStarted{*session}};
    }
    if (*type == "rate_limit_event")
        return rateLimit(*json);
    if (*type == "assistant")
        return assistant(*json);
    if (*type == "user")
        return user(*json);
    return {RedivRunEvent::Ignored{}};
}

ToolFailure classify(std::string_view errorText) {
    const std::string text = trim(errorText);
    const std::size_t denied = text.find(" has been denied");
    if (text.find("Permission to use") != std::string::npos && denied != std::string::npos) {
        const std::string before = text.substr(0, denied);
        const std::size_t with = before.find("with command ");
        return {ToolFailure::Blocked{with == std::string::npos ? before : before.substr(with + 13)}};
    }
    const std::size_t reason = text.rfind("Dizezov: ");
    if (text.find("hook error") != std::string::npos && reason != std::string::npos) {
        std::string rest = text.substr(reason + 9);
        for (std::size_t at; (at = rest.find(" - blocked")) != std::string::npos;)
            rest.erase(at, 10);
        return {ToolFailure::Blocked{trim(cut160(rest))}};
    }
    const std::vector<std::string> lines = nonEmptyLines(text);
    static const TextPattern exitLine(R"(^Exit code (\d+))");
    if (!lines.empty()) {
        if (std::optional<TextPattern::Match> match = exitLine.first(lines.front())) {
            const std::string matched(match->text(lines.front()));
            std::int64_t code = 1;
            const std::string word = matched.substr(matched.rfind(' ') + 1);
            if (word.size() <= 18)
                code = std::stoll(word);
            const std::vector<std::string> rest(lines.begin() + 1, lines.end());
            if (const std::string* key = lastKeyLine(rest))
                return keyLineFailure(rest, *key);
            for (const std::string& line : rest)
                if (line.find("No such file") != std::string::npos || line.find("Is a directory") != std::string::npos ||
                    line.find("not found") != std::string::npos)
                    return {ToolFailure::ExitCode{code, cut160(line)}};
            return {ToolFailure::ExitCode{code, std::nullopt}};
        }
    }
    const std::string* key = lastKeyLine(lines);
    const std::string line = key ? *key : (lines.empty() ? std::string() : lines.front());
    return keyLineFailure(lines, line);
}

bool isScratchTraceback(const std::vector<std::string>& lines) {
    bool any = false;
    for (const std::string& raw : lines) {
        const std::string line = trim(raw, " \t");
        if (!line.starts_with("File \""))
            continue;
        any = true;
        std::string folded = lowercased(line);
        std::replace(folded.begin(), folded.end(), '\\', '/');
        const bool scratch = line.starts_with("File \"<string>\"") || line.starts_with("File \"<stdin>\"") ||
                             line.find("/tmp/") != std::string::npos || line.find("/T/") != std::string::npos ||
                             line.find("/TemporaryItems/") != std::string::npos ||
                             folded.find("/appdata/local/temp/") != std::string::npos;
        if (!scratch)
            return false;
    }
    return any;
}

std::optional<std::string> stageLabel(std::string_view, std::string_view detail) { return runStageLabel(detail); }

} // namespace rediv::ClaudeEventParser
