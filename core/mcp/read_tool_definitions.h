#pragma once

#include <optional>
#include <string_view>

#include "mcp/mcp_protocol.h"

namespace rediv {

// The catalogue entry of a project read tool, or nothing for another name.
std::optional<MCPTool> readToolDefinition(std::string_view name);

} // namespace rediv
