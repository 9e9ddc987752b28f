#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "agents/agent_execution_policy.h"
#include "agents/agent_failure_reason.h"
#include "kit/agent_run_folder.h"
#include "runtime/rediv_run_event.h"

namespace rediv {

// Which coding agent: stored as "claudeCode" or "codex".
class AgentBackendID {
public:
    enum Value { claudeCode, codex };
    static constexpr std::array<Value, 2> allCases{claudeCode, codex};
    constexpr AgentBackendID(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }
    static std::optional<AgentBackendID> fromRawValue(std::string_view raw);
    std::string_view rawValue() const { return m_value == claudeCode ? "claudeCode" : "codex"; }
    std::string_view label() const { return m_value == claudeCode ? "Claude Code" : "Codex"; }
    std::string_view executableName() const { return m_value == claudeCode ? "claude" : "codex"; }

private:
    Value m_value;
};

struct AgentModel {
    std::string id;
    std::string label;
    friend bool operator==(const AgentModel&, const AgentModel&) = default;
};

struct AgentCapabilities {
    bool resume = false;
    bool callerChosenSessionID = false;
    std::vector<AgentModel> models;
    std::vector<std::string> reasoningEfforts;
    std::vector<std::string> readsSkillsFrom;
    friend bool operator==(const AgentCapabilities&, const AgentCapabilities&) = default;
};

// Everything a caller says about one turn.
struct AgentRunRequest {
    std::string prompt;
    std::optional<std::string> sessionID;
    bool resume = false;
    std::optional<std::string> model;
    std::optional<std::string> effort;
    std::filesystem::path cwd;
    std::vector<std::filesystem::path> extraWritableDirs;
    int timeoutSeconds = 1200;
    std::optional<std::string> systemNote;
    std::string logTask = "agent";
    std::vector<std::string> deniedTools;
    std::optional<AgentExecutionPolicy> policy;

    // The policy, or the default fence of `cwd` built now.
    AgentExecutionPolicy effectivePolicy() const;
    // The trimmed note, "\n\n---\n\n" and the prompt; the prompt alone without a note.
    std::string composedPrompt() const;
    // The turn's private run folder with the skills its prompt names (stale
    // run folders swept first: the fence lists every other run).
    Result<AgentRunFolder> makeRunFolder() const;
};

struct AgentTokenUsage {
    std::int64_t inputTokens = 0;
    std::int64_t cachedInputTokens = 0;
    std::int64_t outputTokens = 0;
    std::int64_t reasoningOutputTokens = 0;
    friend bool operator==(const AgentTokenUsage&, const AgentTokenUsage&) = default;
};

struct AgentRunResult {
    AgentBackendID backend = AgentBackendID::claudeCode;
    RedivRunResult result;
    std::optional<std::string> sessionID;
    std::optional<AgentTokenUsage> usage;
    std::optional<std::string> finalMessage;
    // The stream reported the turn's end (a result line, a completed turn).
    bool reportedEnd = false;
    friend bool operator==(const AgentRunResult&, const AgentRunResult&) = default;

    // An agent that exits 0 has not necessarily done its turn: without a
    // reported end, or with an error result, the turn failed.
    bool failed() const { return !reportedEnd || result.isError; }
};

// How a turn fails; `errorDescription` is the Thai text for the user.
struct AgentBackendError {
    struct NotInstalled {
        AgentBackendID agent;
    };
    struct ProcessFailed {
        AgentBackendID agent;
        std::int32_t exitCode;
        std::string stderr;
    };
    struct TurnFailed {
        AgentBackendID agent;
        std::string message;
    };
    struct TimedOut {
        int afterSeconds;
    };
    struct ResumeWithoutSession {
        AgentBackendID agent;
    };
    struct TooOld {
        AgentBackendID agent;
        std::string found;
        std::string minimum;
    };
    struct Cancelled {};
    std::variant<NotInstalled, ProcessFailed, TurnFailed, TimedOut, ResumeWithoutSession, TooOld, Cancelled> value;

    std::optional<AgentFailureReason> reason() const;
    std::string errorDescription() const;
};

// A turn's outcome: the result, or how it failed.
using AgentRunOutcome = std::variant<AgentRunResult, AgentBackendError>;

// One coding agent. Shared by the router, the modes and the cancel paths; one
// object runs any number of turns at once and `cancel` reaches all of them.
class AgentBackend {
public:
    using EventSink = std::function<void(const RedivRunEvent&)>;
    virtual ~AgentBackend() = default;
    virtual AgentBackendID id() const = 0;
    virtual AgentCapabilities capabilities() const = 0;
    virtual std::optional<std::filesystem::path> executable() const = 0;
    // Blocks until the turn ends. `onEvent` is called from a reading thread,
    // one event at a time in stream order. A stop on `stop` cancels the turn.
    virtual AgentRunOutcome run(const AgentRunRequest& request, const EventSink& onEvent,
                                std::stop_token stop = {}) = 0;
    virtual void cancel() = 0;
};

} // namespace rediv
