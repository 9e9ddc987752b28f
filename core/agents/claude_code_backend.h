#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "agents/agent_backend.h"
#include "agents/claude_bridge.h"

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
    std::mutex m_lock;
    std::map<std::uint64_t, std::shared_ptr<ClaudeBridge>> m_active;
    std::uint64_t m_nextKey = 0;
};

} // namespace rediv
