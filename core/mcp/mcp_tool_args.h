#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mcp/mcp_protocol.h"

namespace rediv {

// Readers of tool arguments and schema builders shared by the MCP tools. Every
// reader fails with an MCPError of code -32602 (invalid params); messages of the
// look, asset and review tools are Thai first, English after " · ".
namespace MCPToolArgs {

using Args = MCPJSON::Object;

// {"type": "object", "properties": P, "required": R, "additionalProperties": false}
MCPJSON schema(MCPJSON::Object properties, const std::vector<std::string>& required);
// {"type", "description"} plus "enum" when values are given.
MCPJSON prop(std::string_view type, std::string_view description,
             const std::vector<std::string>& enumValues = {});

// Absent or null gives nothing; a non-text fails "<key> must be a string"; with
// an allowed list, another text fails "<key> must be one of a, b".
MCPOutcome<std::optional<std::string>> optionalString(const Args& args, std::string_view key,
                                                      const std::vector<std::string>& allowed = {});
// Absent or null gives nothing; anything but a whole number in the signed
// 64-bit range fails "<key> must be an integer".
MCPOutcome<std::optional<std::int64_t>> optionalInt(const Args& args, std::string_view key);
// A boolean, nothing for absent or null, else fails with `message`.
MCPOutcome<std::optional<bool>> optionalBool(const Args& args, std::string_view key, std::string message);

// "<tool>: ต้องใส่ <name>[ — <hint>] · <tool> needs <name>"
MCPError missing(std::string_view name, std::string_view tool, std::string_view hint);
MCPOutcome<std::string> requiredAction(const Args& args, std::string_view tool,
                                       const std::vector<std::string>& allowed);
MCPOutcome<std::vector<std::string>> idList(const Args& args, std::string_view plural, std::string_view singular,
                                            std::string_view action);
MCPOutcome<bool> requiredBool(const Args& args, std::string_view key, std::string_view action);
// A full path on this machine (a leading "~" means the home folder); Linux
// rules: only a leading "/" makes a path absolute here.
MCPOutcome<std::optional<std::filesystem::path>> absolutePath(const Args& args, std::string_view key,
                                                              const std::filesystem::path& home);

// Where an export may write: the suffix added unless already there (any case);
// the folder must exist; an existing file needs `overwrite`. Gives the path or
// the refusal text.
std::variant<std::filesystem::path, std::string> exportDestination(const std::filesystem::path& file,
                                                                   bool overwrite, std::string_view suffix);

} // namespace MCPToolArgs

} // namespace rediv
