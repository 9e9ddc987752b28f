#include "agents/agent_failure_reason.h"

#include <vector>

#include "agents/agent_backend.h"
#include "base/graphemes.h"
#include "base/text_case.h"
#include "runtime/text_pattern.h"

namespace rediv {

namespace {

struct Row {
    std::string_view raw, title, advice;
    bool retry;
    std::vector<std::string_view> phrases;
};

const std::array<Row, 7>& rows() {
    static const std::array<Row, 7> table = {{
        {"outOfCredit", "เครดิตของบัญชี AI หมด",
         "เติมเครดิตในบัญชีของบริการ AI หรือเปลี่ยนไปใช้อีกตัว (Claude / Codex) ที่ ตั้งค่า › AI แล้วค่อยลองใหม่", false,
         {"credit balance is too low", "insufficient_quota", "insufficient credits", "payment required",
          "spend limit", "spending cap", "billing hard limit"}},
        {"usageLimit", "ใช้ AI ครบโควตาของรอบนี้แล้ว",
         "รอให้โควตารีเซ็ตตามเวลาที่บริการบอก หรือเปลี่ยนไปใช้อีกตัวที่ ตั้งค่า › AI", false,
         {"usage limit", "hit your limit", "you've hit your", "limit reached", "quota exceeded", "weekly limit",
          "5-hour limit", "\u00b7 resets", "limit will reset"}},
        {"rateLimited", "ส่งคำขอถี่เกินไป บริการ AI ให้รอสักครู่", "รอราว 1 นาทีแล้วกดลองใหม่", true,
         {"rate_limit", "rate limit", "too many requests"}},
        {"tooLong", "ข้อมูลที่ส่งให้ AI ยาวเกินที่โมเดลรับได้",
         "ตัดคลิปที่ไม่ใช้ออกจากโปรเจกต์ หรือแบ่งงานเป็นหลายโปรเจกต์ แล้วลองใหม่", false,
         {"prompt is too long", "context window", "context length", "context_length_exceeded", "maximum context",
          "too many tokens", "exceed context limit", "request too large"}},
        {"overloaded", "เซิร์ฟเวอร์ของบริการ AI ไม่ว่างหรือขัดข้องชั่วคราว",
         "รอสักครู่แล้วกดลองใหม่ — ไม่ใช่ปัญหาของเครื่องหรือโปรเจกต์", true,
         {"overloaded", "internal server error", "service unavailable", "bad gateway", "server_error",
          "stream error", "stream disconnected"}},
        {"notSignedIn", "ยังไม่ได้ล็อกอิน หรือคีย์ของบริการ AI ใช้ไม่ได้",
         "เปิด การเชื่อมต่อ แล้วล็อกอิน Claude Code / Codex ใหม่ หรือใส่คีย์ใหม่", false,
         {"invalid api key", "invalid x-api-key", "please run /login", "not logged in", "authentication_error",
          "unauthorized", "oauth token has expired", "login required"}},
        {"network", "ต่อเน็ตไปหาบริการ AI ไม่ได้", "เช็คอินเทอร์เน็ต แล้วกดลองใหม่", true,
         {"connection error", "network error", "could not resolve host", "enotfound", "econnrefused", "econnreset",
          "etimedout", "internet connection appears to be offline", "socket hang up"}},
    }};
    return table;
}

const Row& row(AgentFailureReason::Value value) { return rows()[static_cast<std::size_t>(value)]; }

bool containsAny(const std::string& text, AgentFailureReason::Value value) {
    for (std::string_view phrase : row(value).phrases)
        if (text.find(phrase) != std::string::npos)
            return true;
    return false;
}

std::optional<int> statusOf(const std::string& lower) {
    static const TextPattern pattern(
        "(?:http|status|error|code)[^0-9a-z]{0,4}(?:code[^0-9a-z]{0,3})?([45][0-9]{2})\\b");
    std::optional<TextPattern::Match> match = pattern.first(lower);
    if (!match || match->groups.empty() || match->groups[0].first == std::string::npos)
        return std::nullopt;
    return std::stoi(lower.substr(match->groups[0].first, 3));
}

// Spaces and other separators, not line breaks.
std::string_view trimSpaces(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '\r'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

} // namespace

std::optional<AgentFailureReason> AgentFailureReason::fromRawValue(std::string_view raw) {
    for (Value value : allCases)
        if (row(value).raw == raw)
            return AgentFailureReason(value);
    return std::nullopt;
}

std::string_view AgentFailureReason::rawValue() const { return row(m_value).raw; }
std::string_view AgentFailureReason::title() const { return row(m_value).title; }
std::string_view AgentFailureReason::advice() const { return row(m_value).advice; }
bool AgentFailureReason::retryHelps() const { return row(m_value).retry; }

std::optional<AgentFailureReason> AgentFailureReason::classify(std::string_view text) {
    const std::string lower = lowercased(text);
    const std::optional<int> status = statusOf(lower);
    auto is = [&](std::initializer_list<int> codes) {
        return status && std::find(codes.begin(), codes.end(), *status) != codes.end();
    };
    if (is({402}) || containsAny(lower, outOfCredit))
        return outOfCredit;
    if (containsAny(lower, usageLimit))
        return usageLimit;
    if (is({413}) || containsAny(lower, tooLong))
        return tooLong;
    if (is({429}) || containsAny(lower, rateLimited))
        return rateLimited;
    if (is({500, 502, 503, 504, 529}) || containsAny(lower, overloaded))
        return overloaded;
    if (is({401, 403}) || containsAny(lower, notSignedIn))
        return notSignedIn;
    if (containsAny(lower, network))
        return network;
    return std::nullopt;
}

std::string AgentFailureReason::explained(std::string_view text, std::string_view service) {
    const std::optional<AgentFailureReason> reason = classify(text);
    if (!reason)
        return std::string(text);
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = trimSpaces(text.substr(at, end - at));
        if (!line.empty())
            lines.push_back(line);
        at = end + 1;
    }
    std::string detail;
    for (std::size_t i = lines.size() > 3 ? lines.size() - 3 : 0; i < lines.size(); ++i)
        detail += (detail.empty() ? "" : " \u00b7 ") + std::string(lines[i]);
    std::string out = std::string(reason->title()) + " \u2014 " + std::string(reason->advice());
    if (!detail.empty())
        out += "\n(ข้อความจาก " + std::string(service) + ": " + Graphemes::prefix(detail, 240) + ")";
    return out;
}

std::optional<AgentFailureReason> AgentFailureReason::of(std::string_view message) {
    std::string_view trimmed = message;
    while (!trimmed.empty() && std::string_view(" \t\r\n").find(trimmed.front()) != std::string_view::npos)
        trimmed.remove_prefix(1);
    for (Value value : allCases)
        if (trimmed.starts_with(row(value).title))
            return AgentFailureReason(value);
    return classify(message);
}

JSONValue::Object AgentFailureReason::doneFields(std::string_view message, const AgentBackendError* error) {
    std::optional<AgentFailureReason> reason;
    if (error != nullptr) {
        if (const auto* failed = std::get_if<AgentBackendError::ProcessFailed>(&error->value))
            reason = classify(failed->stderr);
        else if (const auto* turn = std::get_if<AgentBackendError::TurnFailed>(&error->value))
            reason = classify(turn->message);
    }
    if (!reason)
        reason = of(message);
    JSONValue::Object fields;
    if (!reason) {
        fields.insert_or_assign("reason", nullptr);
        fields.insert_or_assign("retryHelps", true);
        return fields;
    }
    fields.insert_or_assign("reason", std::string(reason->rawValue()));
    fields.insert_or_assign("reasonTitle", std::string(reason->title()));
    fields.insert_or_assign("advice", std::string(reason->advice()));
    fields.insert_or_assign("retryHelps", reason->retryHelps());
    return fields;
}

void AgentFailureReason::annotate(JSONValue::Object& event) {
    auto type = event.find("type");
    if (type == event.end() || !type->second.isString() || type->second.asString() != "done")
        return;
    auto ok = event.find("ok");
    if (ok == event.end() || !ok->second.isBool() || ok->second.asBool())
        return;
    auto cancelled = event.find("cancelled");
    if (cancelled != event.end() && cancelled->second.isBool() && cancelled->second.asBool())
        return;
    auto message = event.find("message");
    if (message == event.end() || !message->second.isString())
        return;
    const std::string text = message->second.asString();
    for (auto& [key, value] : doneFields(text, nullptr))
        event.emplace(key, value);
}

std::string AgentFailureReason::cutFailureTitle(std::optional<AgentFailureReason> reason, std::string_view stepLabel) {
    if (reason)
        return "AI ตัดไม่สำเร็จ — " + std::string(reason->title());
    return "ตัดต่อไม่สำเร็จ — ขั้น" + std::string(stepLabel);
}

bool AgentFailureReason::cutCanRetry(std::optional<AgentFailureReason> reason, bool failedAfterAI) {
    return !reason || failedAfterAI || reason->retryHelps();
}

} // namespace rediv
