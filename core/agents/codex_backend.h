#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "agents/agent_backend.h"
#include "agents/run_registry.h"
#include "platform/process_handle.h"

namespace rediv {

// The installed Codex version, read from `codex --version` (cached per
// executable file and modification time).
namespace CodexVersion {
struct Found {
    std::int64_t major = 0, minor = 0, patch = 0;
    std::string text; // the token as printed, suffix included
    friend bool operator==(const Found&, const Found&) = default;
};
inline constexpr std::string_view minimumText = "0.166.0";
std::optional<Found> parse(std::string_view output);
bool isSupported(const Found& found);
std::optional<Found> of(const std::string& executable);
} // namespace CodexVersion

// Codex as an agent: found, version-checked and run headless in a private run
// folder with the fence's overrides, its JSON lines read as run events.
class CodexBackend final : public AgentBackend {
public:
    using Resolver = std::function<std::optional<std::filesystem::path>()>;
    // The default resolver: the runtime's npm prefix, the user's npm prefix,
    // then the search path.
    CodexBackend();
    explicit CodexBackend(Resolver resolver);

    AgentBackendID id() const override { return AgentBackendID::codex; }
    AgentCapabilities capabilities() const override;
    std::optional<std::filesystem::path> executable() const override { return m_resolver(); }
    AgentRunOutcome run(const AgentRunRequest& request, const EventSink& onEvent, std::stop_token stop = {}) override;
    void cancel() override;

    static std::vector<std::filesystem::path> candidatePaths(const std::filesystem::path& home,
                                                             const EnvironmentMap& environment);
    static std::optional<std::filesystem::path> resolveExecutable(const std::filesystem::path& home,
                                                                  const EnvironmentMap& environment);
    static std::vector<std::string> arguments(const AgentRunRequest& request,
                                              const std::optional<std::filesystem::path>& runFolder);

private:
    Resolver m_resolver;
    RunRegistry<ProcessHandle> m_active;
};

// The house rules of a headless Codex turn, as text for its system note.
namespace CodexRules {
std::string systemNote(const std::optional<std::filesystem::path>& cwd, const AgentExecutionPolicy* policy);
std::string denied(const std::vector<std::string>& tools);
} // namespace CodexRules

} // namespace rediv
