#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/json_value.h"

namespace rediv {

// The end of one outside-agent run, as its event stream reports it.
struct RedivRunResult {
    std::optional<std::string> sessionID;
    std::optional<double> costUSD;
    std::optional<std::int64_t> durationMS;
    bool isError = false;
};

// One parsed event of an agent's stream.
struct RedivRunEvent {
    struct SessionStarted {
        std::string sessionID;
    };
    struct AssistantText {
        std::string text;
    };
    struct ToolStarted {
        std::string name;
        std::string detail;
    };
    struct ToolFinished {
        std::string name;
        std::optional<std::string> failure;
    };
    struct RateLimit {
        JSONValue figures;
    };
    struct Finished {
        RedivRunResult result;
    };
    struct Thinking {};
    struct Ignored {};

    std::variant<SessionStarted, AssistantText, ToolStarted, ToolFinished, RateLimit, Finished, Thinking, Ignored>
        value;
};

} // namespace rediv
