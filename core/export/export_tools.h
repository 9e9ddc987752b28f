#pragma once

#include <filesystem>

#include "mcp/mcp_protocol.h"
#include "mcp/mcp_tool_args.h"

// The MCP tools of export jobs: "export_project" starts one, "get_job" reads
// one, "cancel_job" stops one. The server offers them once its write tools
// arrive; until then they are called directly.
namespace rediv::ExportTools {

// Arguments: "project_id" (a folder in `projectsDir`), "preset", "output_path",
// "overwrite", "allow_missing", "titles", "aspect", "resolution", "fps",
// "format", "cover_first_frame". A refused request answers the refusal as an
// error result; a bad output path is an invalid-params error.
MCPOutcome<MCPToolResult> exportProject(const MCPToolArgs::Args& args, const std::filesystem::path& projectsDir);
// Argument "job_id"; the job's record, or an error result for an unknown id.
MCPOutcome<MCPToolResult> getJob(const MCPToolArgs::Args& args);
MCPOutcome<MCPToolResult> cancelJob(const MCPToolArgs::Args& args);

} // namespace rediv::ExportTools
