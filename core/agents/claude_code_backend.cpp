#include "agents/claude_code_backend.h"

#include "agents/ai_recipe.h"
#include "base/text_case.h"
#include "base/uuid.h"

namespace rediv {

AgentCapabilities ClaudeCodeBackend::capabilities() const {
    return {true,
            true,
            {{"vevez", "Vevez"}, {"opus", "Opus"}, {"sonnet", "Sonnet"}, {"haiku", "Haiku"}},
            {"low", "medium", "high", "xhigh", "max"},
            {".claude/skills", "CLAUDE.md"}};
}

std::optional<std::filesystem::path> ClaudeCodeBackend::executable() const {
    std::optional<std::string> path = ClaudeBridge::resolveClaudePath();
    return path ? std::optional<std::filesystem::path>(*path) : std::nullopt;
}

std::vector<std::string> ClaudeCodeBackend::extraArgs(const AgentRunRequest& request) {
    std::vector<std::string> args;
    if (request.effort && !request.effort->empty() && *request.effort != "auto")
        args.insert(args.end(), {"--effort", *request.effort});
    if (!request.deniedTools.empty()) {
        args.push_back("--disallowedTools");
        args.insert(args.end(), request.deniedTools.begin(), request.deniedTools.end());
    }
    for (const std::string& path : request.effectivePolicy().writableRootPaths())
        args.insert(args.end(), {"--add-dir", path});
    return args;
}

AgentBackendError ClaudeCodeBackend::mapError(const ClaudeBridgeError& error) {
    using B = ClaudeBridgeError;
    using E = AgentBackendError;
    const AgentBackendID agent = AgentBackendID::claudeCode;
    if (const auto* failed = std::get_if<B::ProcessFailed>(&error.value))
        return {E::ProcessFailed{agent, failed->exitCode, failed->stderr}};
    if (const auto* timedOut = std::get_if<B::TimedOut>(&error.value))
        return {E::TimedOut{timedOut->afterSeconds}};
    if (std::holds_alternative<B::ClaudeNotFound>(error.value))
        return {E::NotInstalled{agent}};
    if (std::holds_alternative<B::Cancelled>(error.value))
        return {E::Cancelled{}};
    return {E::ProcessFailed{agent, -1, error.errorDescription()}};
}

AgentRunOutcome ClaudeCodeBackend::run(const AgentRunRequest& request, const EventSink& onEvent,
                                       std::stop_token stop) {
    using E = AgentBackendError;
    const AgentBackendID agent = AgentBackendID::claudeCode;
    if (!executable())
        return E{E::NotInstalled{agent}};
    if (request.resume && (!request.sessionID || request.sessionID->empty()))
        return E{E::ResumeWithoutSession{agent}};
    if (stop.stop_requested())
        return E{E::Cancelled{}};
    const std::string sessionID =
        request.sessionID ? *request.sessionID : asciiLowercased(UUID::random().uuidString());

    Result<AgentRunFolder> folder = request.makeRunFolder();
    if (!folder)
        return E{E::ProcessFailed{agent, -1, "เตรียมโฟลเดอร์งานของ AI ไม่ได้: " + folder.error().message}};

    const std::string prompt = folder->rewrite(request.composedPrompt(), request.cwd);
    AgentExecutionPolicy policy = request.effectivePolicy();
    for (std::string& command : policy.unsandboxedCommands)
        command = folder->rewrite(command, request.cwd);
    for (std::string& command : policy.unsandboxedExactCommands)
        command = folder->rewrite(command, request.cwd);
    policy.runFolder = folder->url;

    auto bridge = std::make_shared<ClaudeBridge>(folder->url);
    const std::uint64_t key = m_active.add(bridge);
    std::mutex textLock;
    std::optional<std::string> lastText;
    ClaudeBridge::Request bridgeRequest{prompt,      sessionID,        request.resume,   request.timeoutSeconds,
                                        request.model, extraArgs(request), request.logTask, policy};
    ClaudeBridgeOutcome outcome = bridge->run(
        bridgeRequest,
        [&](const RedivRunEvent& event) {
            if (const auto* said = std::get_if<RedivRunEvent::AssistantText>(&event.value)) {
                std::lock_guard guard(textLock);
                lastText = said->text;
            }
            if (onEvent)
                onEvent(event);
        },
        stop);
    m_active.remove(key);
    folder->remove();
    if (const auto* error = std::get_if<ClaudeBridgeError>(&outcome))
        return mapError(*error);
    const ClaudeBridgeRun& done = std::get<ClaudeBridgeRun>(outcome);
    ResolvedModels::record(request.model, done.result.model);
    std::lock_guard guard(textLock);
    AgentRunResult result;
    result.backend = agent;
    result.result = done.result;
    result.sessionID = done.result.sessionID ? done.result.sessionID : std::optional<std::string>(sessionID);
    result.finalMessage = lastText;
    result.reportedEnd = done.reportedEnd;
    return result;
}

void ClaudeCodeBackend::cancel() {
    for (const std::shared_ptr<ClaudeBridge>& bridge : m_active.snapshot())
        bridge->cancel();
}

} // namespace rediv
