#pragma once

#include <span>
#include <string_view>

namespace rediv {

// Which part of the core serves a tool of the main MCP server.
enum class ToolOwner {
    ReadTools,      // the project read tools of the MCP layer itself
    ReviewTools,    // markers, sound jobs, cover and variants, examples, checks, local cuts, frame sheets
    AssetTools,     // stock, music, library, stickers, cut-outs
    LookTools,      // motion, decor, layouts, looks, word sets, user templates, learned recipes
    ProjectWrites,  // edit operations, proposals, saves, export jobs, project creation
};

struct ToolCatalogueEntry {
    std::string_view name;
    ToolOwner owner;
};

// Every tool name of the main server, in the one order tools/list shows them.
// A name is listed only once its owner has a real handler for it; until then a
// call gets the protocol's "Unknown tool" answer.
std::span<const ToolCatalogueEntry> toolCatalogue();

// The write-tool list (its calls see the request's context), `cut_checks` included.
bool isWriteTool(std::string_view name);
// The motion tools (their calls see the request's context).
bool isMotionTool(std::string_view name);

} // namespace rediv
