#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "agents/agent_backend.h"

namespace rediv {

// The one place a job gets its coding agent: Claude Code, or Codex when it is
// asked for and installed (else Claude Code with a notice).
class AgentRouter {
public:
    struct Choice {
        std::shared_ptr<AgentBackend> backend;
        AgentBackendID requested;
        std::optional<std::string> notice;
        AgentBackendID id() const { return backend->id(); }
    };

    static constexpr std::string_view codexMissingNotice =
        "ไม่พบ Codex ในเครื่องนี้ — งานนี้ใช้ Claude Code แทน (ติดตั้ง Codex หรือเปลี่ยนกลับเป็น Claude ได้ที่ "
        "\u201cโมเดล AI\u201d ในแผงตั้งค่าด้านขวา)";

    AgentRouter();
    AgentRouter(std::shared_ptr<AgentBackend> claude, std::shared_ptr<AgentBackend> codex);

    std::shared_ptr<AgentBackend> backend(AgentBackendID id) const;
    // Looks again on every call.
    bool isInstalled(AgentBackendID id) const;
    std::map<AgentBackendID::Value, bool> availability() const;
    Choice choose(AgentBackendID requested) const;
    static bool canResume(const std::optional<std::string>& storedID, std::optional<AgentBackendID> storedBackend,
                          AgentBackendID with);
    void cancelAll();

private:
    std::shared_ptr<AgentBackend> m_claude;
    std::shared_ptr<AgentBackend> m_codex;
};

} // namespace rediv
