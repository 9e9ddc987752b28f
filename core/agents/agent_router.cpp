#include "agents/agent_router.h"

#include "agents/claude_code_backend.h"
#include "agents/codex_backend.h"

namespace rediv {

AgentRouter::AgentRouter()
    : AgentRouter(std::make_shared<ClaudeCodeBackend>(), std::make_shared<CodexBackend>()) {}

AgentRouter::AgentRouter(std::shared_ptr<AgentBackend> claude, std::shared_ptr<AgentBackend> codex)
    : m_claude(std::move(claude)), m_codex(std::move(codex)) {}

std::shared_ptr<AgentBackend> AgentRouter::backend(AgentBackendID id) const {
    return id == AgentBackendID::codex ? m_codex : m_claude;
}

bool AgentRouter::isInstalled(AgentBackendID id) const { return backend(id)->executable().has_value(); }

std::map<AgentBackendID::Value, bool> AgentRouter::availability() const {
    std::map<AgentBackendID::Value, bool> answer;
    for (AgentBackendID::Value id : AgentBackendID::allCases)
        answer[id] = isInstalled(id);
    return answer;
}

AgentRouter::Choice AgentRouter::choose(AgentBackendID requested) const {
    if (requested == AgentBackendID::claudeCode)
        return {m_claude, requested, std::nullopt};
    if (isInstalled(AgentBackendID::codex))
        return {m_codex, requested, std::nullopt};
    return {m_claude, requested, std::string(codexMissingNotice)};
}

bool AgentRouter::canResume(const std::optional<std::string>& storedID, std::optional<AgentBackendID> storedBackend,
                            AgentBackendID with) {
    if (!storedID || storedID->empty())
        return false;
    return storedBackend.value_or(AgentBackendID::claudeCode) == with;
}

void AgentRouter::cancelAll() {
    m_claude->cancel();
    m_codex->cancel();
}

} // namespace rediv
