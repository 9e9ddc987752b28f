#include "agents/agent_backend.h"

#include "kit/kit_vault.h"
#include "platform/process_spec.h"

namespace rediv {


std::optional<AgentBackendID> AgentBackendID::fromRawValue(std::string_view raw) {
    if (raw == "claudeCode")
        return AgentBackendID(claudeCode);
    if (raw == "codex")
        return AgentBackendID(codex);
    return std::nullopt;
}

AgentExecutionPolicy AgentRunRequest::effectivePolicy() const {
    if (policy)
        return *policy;
    return AgentExecutionPolicy::make(cwd, extraWritableDirs);
}

std::string AgentRunRequest::composedPrompt() const {
    if (!systemNote)
        return prompt;
    constexpr std::string_view blank = " \t\r\n\v\f";
    const std::size_t begin = systemNote->find_first_not_of(blank);
    if (begin == std::string::npos)
        return prompt;
    const std::string note = systemNote->substr(begin, systemNote->find_last_not_of(blank) - begin + 1);
    return note + "\n\n---\n\n" + prompt;
}

Result<AgentRunFolder> AgentRunRequest::makeRunFolder() const {
    AgentRunFolder::sweep();
    AgentRunFolder::Request folder;
    folder.workspace = cwd;
    folder.text = composedPrompt();
    folder.reader = KitVault::reader();
    return AgentRunFolder::make(folder);
}

std::optional<AgentFailureReason> AgentBackendError::reason() const {
    if (const auto* failed = std::get_if<ProcessFailed>(&value))
        return AgentFailureReason::classify(failed->stderr);
    if (const auto* turn = std::get_if<TurnFailed>(&value))
        return AgentFailureReason::classify(turn->message);
    return std::nullopt;
}

std::string AgentBackendError::errorDescription() const {
    struct Describe {
        std::string operator()(const NotInstalled& e) const {
            return "หาโปรแกรม " + std::string(e.agent.executableName()) + " ไม่เจอ — ติดตั้ง " +
                   std::string(e.agent.label()) + " ก่อน แล้วเปิด Dizezov ใหม่";
        }
        std::string operator()(const ProcessFailed& e) const {
            const std::string last = ProcessResult::tail(e.stderr, 6, true);
            if (AgentFailureReason::classify(e.stderr))
                return AgentFailureReason::explained(last, e.agent.label());
            return std::string(e.agent.executableName()) + " จบการทำงานด้วยรหัส " + std::to_string(e.exitCode) + "\n" +
                   last;
        }
        std::string operator()(const TurnFailed& e) const {
            if (AgentFailureReason::classify(e.message))
                return AgentFailureReason::explained(e.message, e.agent.label());
            return std::string(e.agent.label()) + " ทำงานรอบนี้ไม่สำเร็จ: " + e.message;
        }
        std::string operator()(const TimedOut& e) const {
            return "เกินเวลาที่กำหนด (" + std::to_string(e.afterSeconds / 60) +
                   " นาที) — งานถูกหยุดไว้ ไฟล์ที่ทำเสร็จแล้วยังอยู่ครบ";
        }
        std::string operator()(const ResumeWithoutSession& e) const {
            return "ทำต่อจากรอบเดิมไม่ได้ — ไม่มีรหัสการสนทนาของ " + std::string(e.agent.label()) + " ที่บันทึกไว้";
        }
        std::string operator()(const TooOld& e) const {
            const std::string label(e.agent.label());
            return label + " ในเครื่องเป็นเวอร์ชัน " + e.found + " ซึ่งเก่าเกินไป (ต้อง " + e.minimum +
                   " ขึ้นไป ถึงจะกันไม่ให้ AI อ่านไฟล์ส่วนตัวได้) — อัปเดต " + label + " ก่อน แล้วลองใหม่";
        }
        std::string operator()(const Cancelled&) const { return "ยกเลิกโดยผู้ใช้"; }
    };
    return std::visit(Describe{}, value);
}

} // namespace rediv
