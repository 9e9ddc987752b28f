#pragma once

#include <memory>

#include "agents/agent_backend.h"
#include "agents/claude_bridge.h"
#include "agents/run_registry.h"

namespace rediv {

// Claude Code as an agent: one bridge run per turn in a private run folder,
// the last assistant text kept as the final message, the bridge's failures
// mapped onto the agent errors.
class ClaudeCodeBackend final : public AgentBackend {
public:
    AgentBackendID id() const override { return AgentBackendID::claudeCode; }
    AgentCapabilities capabilities() const override;
    std::optional<std::filesystem::path> executable() const override;
    AgentRunOutcome run(const AgentRunRequest& request, const EventSink& onEvent, std::stop_token stop = {}) override;
    void cancel() override;

    // Effort, denied tools and the extra write folders as Claude Code arguments.
    static std::vector<std::string> extraArgs(const AgentRunRequest& request);
    // The bridge's failure as the agent's failure.
    static AgentBackendError mapError(const ClaudeBridgeError& error);

private:
    RunRegistry<ClaudeBridge> m_active;
};

} // namespace rediv
