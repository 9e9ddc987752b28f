#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_value.h"

namespace rediv {

struct AgentBackendError;

// What a failed agent turn's text says went wrong, in terms the user can act on.
class AgentFailureReason {
public:
    enum Value { outOfCredit, usageLimit, rateLimited, tooLong, overloaded, notSignedIn, network };
    static constexpr std::array<Value, 7> allCases{outOfCredit, usageLimit, rateLimited, tooLong,
                                                   overloaded,  notSignedIn, network};

    constexpr AgentFailureReason(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }
    static std::optional<AgentFailureReason> fromRawValue(std::string_view raw);

    std::string_view rawValue() const;
    std::string_view title() const;
    std::string_view advice() const;
    bool retryHelps() const;

    static std::optional<AgentFailureReason> classify(std::string_view text);
    // The reason's title and advice, with the last lines of the text quoted.
    static std::string explained(std::string_view text, std::string_view service);
    // Also reads a message that is already an explanation (it starts with a title).
    static std::optional<AgentFailureReason> of(std::string_view message);
    // The failure fields of a failed job's "done" line.
    static JSONValue::Object doneFields(std::string_view message, const AgentBackendError* error);
    // Adds the failure fields to a failed, not cancelled "done" event.
    static void annotate(JSONValue::Object& event);
    static std::string cutFailureTitle(std::optional<AgentFailureReason> reason, std::string_view stepLabel);
    static bool cutCanRetry(std::optional<AgentFailureReason> reason, bool failedAfterAI);
    static constexpr std::string_view keptAfterAINote =
        "\nผลของ AI ยังอยู่ครบ — กดลองใหม่จะทำต่อจากขั้นนี้ ไม่เรียก AI ซ้ำ";

private:
    Value m_value;
};

} // namespace rediv
