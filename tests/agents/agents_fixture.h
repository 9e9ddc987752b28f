#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "agents/agent_backend.h"
#include "support/test_support.h"

namespace rediv::test {

// The lines of a recorded agent stream in tests/fixtures/agents/recordings.
inline std::vector<std::string> recording(const std::string& name) {
    std::ifstream in(sourceDir() / "tests/fixtures/agents/recordings" / name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A backend that is or is not installed; it keeps the requests it was given,
// replays `events` and answers `outcome` (a reported end by default).
class RecordingBackend final : public AgentBackend {
public:
    RecordingBackend(AgentBackendID id, bool installed) : m_id(id), m_installed(installed) {}
    AgentBackendID id() const override { return m_id; }
    AgentCapabilities capabilities() const override { return {}; }
    std::optional<std::filesystem::path> executable() const override {
        ++installChecks;
        return m_installed ? std::optional<std::filesystem::path>("/bin/true") : std::nullopt;
    }
    AgentRunOutcome run(const AgentRunRequest& request, const EventSink& onEvent, std::stop_token) override {
        requests.push_back(request);
        for (const RedivRunEvent& event : events)
            onEvent(event);
        if (outcome)
            return *outcome;
        AgentRunResult result;
        result.backend = m_id;
        result.reportedEnd = true;
        return result;
    }
    void cancel() override { ++cancels; }

    std::vector<AgentRunRequest> requests;
    std::vector<RedivRunEvent> events;
    std::optional<AgentRunOutcome> outcome;
    mutable std::atomic<int> installChecks = 0;
    std::atomic<int> cancels = 0;

private:
    AgentBackendID m_id;
    bool m_installed;
};

} // namespace rediv::test
