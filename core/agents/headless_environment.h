#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "agents/agent_router.h"

namespace rediv {

namespace HeadlessAICut {

// The services a headless job hands to its agent turns: the kit the agents
// work in, the router that picks and runs them, and the user's technique
// notebook and liked examples.
// FIXME: the AI cut run's other services (tool and script runners, face
// detector, exporter, title frames, the agent readiness probe, template and
// layout folders) join this bundle when the AI cut run is built.
struct Environment {
    std::filesystem::path kitRoot;
    std::shared_ptr<AgentRouter> router;
    std::filesystem::path notebookFile;
    std::filesystem::path examplesDir;

    // This user's services: a router over a new Claude Code and Codex
    // backend, the notebook and examples of the user's data folder. Without
    // a kit root, the kit root this process found.
    static Environment live(std::optional<std::filesystem::path> kitRoot = std::nullopt);
};

} // namespace HeadlessAICut
} // namespace rediv
