#include "agents/headless_agent_turn.h"

#include <chrono>

#include "agents/agent_execution_policy.h"
#include "agents/codex_backend.h"
#include "base/graphemes.h"
#include "base/uuid.h"
#include "cut/agent_activity.h"
#include "cut/ai_cut_reporter.h"
#include "prompts/liked_examples_prompt.h"
#include "prompts/prompt_text.h"
#include "prompts/technique_notebook.h"
#include "runtime/dev_log.h"

namespace rediv::HeadlessAgentTurn {

namespace {

constexpr std::string_view blockedTitle = "แอปกันคำสั่งหนึ่งของ AI ไว้ (ป้องกันไฟล์และเครือข่าย) — AI จะใช้วิธีอื่น";
constexpr std::string_view failedTitle = "คำสั่งหนึ่งล้มเหลว — AI กำลังแก้แล้วลองใหม่";
constexpr std::size_t failedDetailCharacters = 200;

// The prompt with the notebook's and the liked examples' blocks, each after a
// blank line; the examples used are named in a note.
std::string completedPrompt(const Request& request, const HeadlessAICut::Environment& env, const LogSink& log) {
    std::string prompt = request.prompt;
    if (request.notebook) {
        const std::vector<TechniqueLesson> lessons = TechniqueNotebook::load(env.notebookFile);
        if (auto block = TechniqueNotebook::promptBlock(lessons, request.recipe.style))
            prompt += "\n\n" + *block;
    }
    if (request.examples) {
        const std::vector<StoredExample> stored = LikedExamples::loadAll(env.examplesDir);
        if (auto block = LikedExamples::promptBlock(stored, request.recipe.style, request.recipe.brief)) {
            prompt += "\n\n" + block->text;
            std::string names;
            for (const StoredExample& used : block->used)
                names += (names.empty() ? "" : " · ") + used.example.name;
            if (log)
                log("note", "ใช้ตัวอย่างที่ชอบ " + std::to_string(block->used.size()) + " ตัว", names);
        }
    }
    return prompt;
}

// The AI settings the recipe keeps as JSON; unreadable settings choose nothing.
AIRecipe aiRecipe(const EditRecipe& recipe) {
    Result<AIRecipe> read = AIRecipe::fromJSON(recipe.ai);
    return read ? std::move(read).value() : AIRecipe{};
}

// The fence of a turn: the kit is the workspace, the project folder the one
// place to write, its project file protected, and this program serves the
// asset tools.
AgentExecutionPolicy turnFence(const Request& request, const HeadlessAICut::Environment& env) {
    AgentExecutionPolicy policy = AgentExecutionPolicy::make(env.kitRoot, {request.projectDir});
    policy.protectedFiles = {request.projectDir / "project.json"};
    policy.assetServerBinary = AgentExecutionPolicy::corePath();
    return policy;
}

// Readings go to the newest living progress reporter, or are dropped.
void toActiveReporter(const RedivRateLimit& reading) {
    if (std::shared_ptr<AICutReporter> reporter = AICutReporter::active())
        reporter->emit(rateLimitLine(reading));
}

AgentBackend::EventSink eventHandler(const LogSink& log, const ProgressSink& progress,
                                     const RateLimitSink& rateLimit) {
    return [log, progress, rateLimit](const RedivRunEvent& event) {
        if (const auto* started = std::get_if<RedivRunEvent::ToolStarted>(&event.value)) {
            if (progress)
                progress(AgentActivity::label(started->name, started->detail));
        } else if (const auto* finished = std::get_if<RedivRunEvent::ToolFinished>(&event.value)) {
            if (!finished->failure)
                return;
            if (const auto* blocked = std::get_if<ToolFailure::Blocked>(&finished->failure->value)) {
                DevLog::log(DevLog::Level::info, "agent", "แอปกันคำสั่งของ AI", blocked->command);
                if (log)
                    log("note", blockedTitle, std::nullopt);
            } else if (const auto* failed = std::get_if<ToolFailure::Failed>(&finished->failure->value)) {
                if (log)
                    log("note", failedTitle, Graphemes::prefix(failed->line, failedDetailCharacters));
            }
        } else if (const auto* reading = std::get_if<RedivRunEvent::RateLimit>(&event.value)) {
            rateLimit(reading->limit);
        }
    };
}

} // namespace

Outcome run(const Request& request, const HeadlessAICut::Environment& env, const LogSink& log,
            const ProgressSink& progress, const RateLimitSink& rateLimit, std::stop_token stop) {
    const RateLimitSink onRateLimit = rateLimit ? rateLimit : RateLimitSink(toActiveReporter);

    const std::string prompt = completedPrompt(request, env, log);
    if (Result<void> checked = PromptText::check(prompt); !checked)
        return checked.error();

    const AIRecipe recipe = aiRecipe(request.recipe);
    const AIJobSetting setting = recipe[request.task];
    const AgentBackendID preferred = request.agent.value_or(setting.backend);
    if (!env.router)
        return AgentBackendError{AgentBackendError::NotInstalled{preferred}};
    const AgentRouter::Choice choice = env.router->choose(preferred);
    const AgentBackendID id = choice.id();
    if (request.requireAgent && id != preferred)
        return AgentBackendError{AgentBackendError::NotInstalled{preferred}};
    if (choice.notice && log)
        log("warn", *choice.notice, std::nullopt);

    const bool autoClaudeModel = id == AgentBackendID::claudeCode && setting.model == RedivAIModel::automatic &&
                                 request.claudeAutoModel.has_value();
    if (log)
        log("milestone", "โมเดล AI",
            autoClaudeModel ? *request.claudeAutoModel + " (อัตโนมัติ)" : recipe.describe(request.task, id));

    const AgentExecutionPolicy policy = turnFence(request, env);
    AgentRunRequest agentRequest;
    agentRequest.prompt = prompt;
    if (id == AgentBackendID::claudeCode)
        agentRequest.sessionID = UUID::random().uuidString();
    agentRequest.resume = false;
    agentRequest.model = autoClaudeModel ? request.claudeAutoModel : recipe.model(request.task, id);
    agentRequest.effort = recipe.effort(request.task, id);
    agentRequest.cwd = env.kitRoot;
    agentRequest.timeoutSeconds = request.timeout;
    agentRequest.logTask = request.logTask;
    if (id == AgentBackendID::codex) {
        agentRequest.systemNote = CodexRules::systemNote(env.kitRoot, &policy) + CodexRules::denied(request.denied);
    } else {
        agentRequest.deniedTools = request.denied;
    }
    agentRequest.policy = policy;

    AgentRunOutcome outcome =
        choice.backend->run(agentRequest, eventHandler(log, progress, onRateLimit), std::move(stop));
    if (auto* result = std::get_if<AgentRunResult>(&outcome))
        return std::move(*result);
    return std::get<AgentBackendError>(std::move(outcome));
}

JSONValue rateLimitLine(const RedivRateLimit& reading) {
    const double resetsAt =
        std::chrono::duration<double>(reading.fiveHourResetsAt.time_since_epoch()).count();
    return JSONValue::Object{{"type", "rateLimit"},
                             {"fiveHourUsed", reading.fiveHourUsed},
                             {"fiveHourResetsAt", resetsAt},
                             {"sevenDayUsed", reading.sevenDayUsed}};
}

} // namespace rediv::HeadlessAgentTurn
