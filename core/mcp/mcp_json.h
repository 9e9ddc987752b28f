#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_value.h"
#include "base/result.h"

namespace rediv {

// Everything that crosses the MCP boundary is the core's one JSON value.
using MCPJSON = JSONValue;

// The MCP layer's reading and writing rules over that value.
namespace MCPJSONOps {

// Compact text, keys sorted, "/" unescaped, always valid UTF-8 (a string
// holding bytes that are not, such as a file name, has U+FFFD in their place).
// Never fails: a value holding a NaN or an infinity anywhere is written as the
// four letters "null".
std::string line(const MCPJSON& value);
// The same value pretty-printed (one member or element a line).
std::string pretty(const MCPJSON& value);

// Whole numbers within the signed 64-bit range; nothing for fractions,
// non-finite numbers, out-of-range numbers and every other kind.
std::optional<std::int64_t> intValue(const MCPJSON& value);
// The member `key` when `value` is an object holding a string there.
const std::string* stringMember(const MCPJSON& value, std::string_view key);

// Reads one JSON text (nesting capped, so a hostile line cannot exhaust the stack).
Result<MCPJSON> parse(std::string_view text);

// A record's JSON form as the MCP layer passes it on: null when it cannot be
// written (a NaN or infinity inside), the value itself otherwise.
MCPJSON from(const JSONValue& written);

// "2025-06-18" or any version that sorts after it gets the newer wire shapes.
bool isAtLeast20250618(std::string_view protocolVersion);

} // namespace MCPJSONOps

// At most `count` code points of valid UTF-8 text (for log lines).
std::string firstCodePoints(std::string_view text, std::size_t count);

} // namespace rediv
