#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace rediv {

// The end of one outside-agent run, as its event stream reports it. The empty
// result (nothing reported, no error) is what a run gives that ended without
// a result line.
struct RedivRunResult {
    std::optional<double> costUSD;
    std::optional<std::int64_t> durationMS;
    bool isError = false;
    std::optional<std::string> sessionID;
    std::optional<std::string> model;     // the model that did most of the work
    std::optional<std::string> errorText; // the agent's own error text when isError came from the stream
    friend bool operator==(const RedivRunResult&, const RedivRunResult&) = default;
};

// A reading of the agent service's usage windows (fractions: 1.0 is all).
struct RedivRateLimit {
    double fiveHourUsed = 0;
    std::chrono::system_clock::time_point fiveHourResetsAt{};
    double sevenDayUsed = 0;
    friend bool operator==(const RedivRateLimit&, const RedivRateLimit&) = default;

    // Rounded half away from zero; clamped to the int range.
    int fiveHourPercent() const;
    // "42 นาที", "3 ชม. 12 นาที" until the five-hour window resets.
    std::string resetsInLabel(std::chrono::system_clock::time_point now = std::chrono::system_clock::now()) const;
};

// How a tool call of the agent failed.
struct ToolFailure {
    struct Blocked {
        std::string command; // the refused command, or the fence hook's reason
        friend bool operator==(const Blocked&, const Blocked&) = default;
    };
    struct ExitCode {
        std::int64_t code = 0;
        std::optional<std::string> hint;
        friend bool operator==(const ExitCode&, const ExitCode&) = default;
    };
    struct Failed {
        std::string line;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    // Failed inside a throw-away script (every traceback frame in code given
    // on the command line, standard input or a temporary folder).
    struct Scratch {
        std::string line;
        friend bool operator==(const Scratch&, const Scratch&) = default;
    };
    std::variant<Blocked, ExitCode, Failed, Scratch> value;
    friend bool operator==(const ToolFailure&, const ToolFailure&) = default;
};

// One parsed event of an agent's stream.
struct RedivRunEvent {
    struct SessionStarted {
        std::string sessionID;
        friend bool operator==(const SessionStarted&, const SessionStarted&) = default;
    };
    struct AssistantText {
        std::string text;
        friend bool operator==(const AssistantText&, const AssistantText&) = default;
    };
    struct ToolStarted {
        std::string name;
        std::string detail;
        friend bool operator==(const ToolStarted&, const ToolStarted&) = default;
    };
    struct ToolFinished {
        std::string name;
        std::optional<ToolFailure> failure;
        friend bool operator==(const ToolFinished&, const ToolFinished&) = default;
    };
    struct RateLimit {
        RedivRateLimit limit;
        friend bool operator==(const RateLimit&, const RateLimit&) = default;
    };
    struct Finished {
        RedivRunResult result;
        friend bool operator==(const Finished&, const Finished&) = default;
    };
    struct Thinking {
        friend bool operator==(const Thinking&, const Thinking&) = default;
    };
    struct Ignored {
        friend bool operator==(const Ignored&, const Ignored&) = default;
    };

    std::variant<SessionStarted, AssistantText, ToolStarted, ToolFinished, RateLimit, Finished, Thinking, Ignored>
        value;
    friend bool operator==(const RedivRunEvent&, const RedivRunEvent&) = default;

    bool ignored() const { return std::holds_alternative<Ignored>(value); }
};

// The Thai stage a tool call's detail belongs to ("ถอดเสียง", "ตัดต่อ", …), or
// none. Only the detail decides.
std::optional<std::string> runStageLabel(std::string_view detail);

} // namespace rediv
