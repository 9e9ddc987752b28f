#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "agents/agent_backend.h"
#include "agents/ai_recipe.h"
#include "agents/headless_environment.h"
#include "base/json_value.h"
#include "base/result.h"
#include "recipes/edit_recipe.h"
#include "runtime/rediv_run_event.h"

namespace rediv {

// The one way a headless mode runs one turn of a coding agent: the prompt is
// completed with the user's notebook and liked examples, the agent, model and
// effort come from the project's recipe, the agent works inside the fence of
// the project folder, and its events become the mode's progress and log
// lines. Keeps nothing between calls; any number of turns may run at once.
namespace HeadlessAgentTurn {

struct Request {
    RedivAITask task = RedivAITask::cut;
    std::string prompt;
    EditRecipe recipe;
    std::optional<AgentBackendID> agent; // absent: the recipe's job setting decides
    std::filesystem::path projectDir;    // the only place the agent may write
    int timeout = 1200;                  // seconds
    std::string logTask;
    std::vector<std::string> denied; // agent tools this turn may not use
    bool examples = false;
    bool notebook = true;
    std::optional<std::string> claudeAutoModel; // used when the task's model is "auto"
    bool requireAgent = false;                  // fail rather than run another agent
};

// (level "note" | "milestone" | "warn", title, detail)
using LogSink = std::function<void(std::string_view level, std::string_view title,
                                   const std::optional<std::string>& detail)>;
using ProgressSink = std::function<void(const std::string& activity)>;
using RateLimitSink = std::function<void(const RedivRateLimit&)>;

// The backend's result as it came (an error result included), the backend's
// failure unchanged, or the failure of a prompt that still holds the marker
// of a missing prompt text.
using Outcome = std::variant<AgentRunResult, AgentBackendError, Error>;

// The callbacks may be called from another thread, one event of this turn at
// a time, at the same time as other turns' callbacks. Without `rateLimit`,
// readings go to the newest living progress reporter, or nowhere.
Outcome run(const Request& request, const HeadlessAICut::Environment& env, const LogSink& log,
            const ProgressSink& progress, const RateLimitSink& rateLimit = {}, std::stop_token stop = {});

// {"type":"rateLimit","fiveHourUsed":…,"fiveHourResetsAt":<seconds since 1970>,"sevenDayUsed":…}
JSONValue rateLimitLine(const RedivRateLimit& reading);

} // namespace HeadlessAgentTurn
} // namespace rediv
