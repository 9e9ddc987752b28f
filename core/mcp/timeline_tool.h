#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "mcp/mcp_protocol.h"

namespace rediv {

struct ReadOnlyProject;
struct TimelineDocument;

// The get_timeline tool: a project's saved timeline as JSON with the layer
// view added.
namespace TimelineTool {

// The open timeline (or, with which "main", the stored main cut when there is
// one) as the document's JSON plus "layers", "layer_rule" and a "layer" on
// every element on a layer row; the open timeline also carries its "revision".
// The "brief" form needs the agent's timeline brief and answers that it is not
// available.
MCPToolResult getTimeline(const ReadOnlyProject& project, std::string_view format, std::string_view which);

// The layer view added to a timeline's JSON object; other values unchanged.
MCPJSON withLayers(MCPJSON json, const TimelineDocument& document);

// "none" without a document, else the lower-case SHA-256 of its compact JSON
// with sorted keys (what writers compare to notice a concurrent change).
std::string revision(const std::optional<TimelineDocument>& document);

} // namespace TimelineTool

} // namespace rediv
