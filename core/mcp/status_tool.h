#pragma once

#include <filesystem>
#include <string>

#include "platform/environment_map.h"
#include "mcp/mcp_protocol.h"

namespace rediv {

// The rediv_status tool: where the core looks for the kit and the projects,
// how many projects there are, the app's scripts and skills, and whether the
// desktop app runs and answers on its live socket.
namespace StatusTool {

struct Setting {
    std::string serverVersion;
    std::filesystem::path kitRoot;
    std::filesystem::path projectsDir;
    std::filesystem::path runDir;
    double liveProbeTimeout = 3.0;
    std::filesystem::path home;
    EnvironmentMap environment;
};

MCPJSON status(const Setting& setting);

} // namespace StatusTool

} // namespace rediv
