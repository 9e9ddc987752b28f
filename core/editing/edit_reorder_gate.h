#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json_value.h"
#include "editing/edit_command_result.h"

namespace rediv {

// Drops shot reorders ("reorder", "move_shot") from an answer unless the
// user's instruction asks for a new order, and says how many it dropped.
namespace EditReorderGate {

const std::vector<std::string>& reorderOps();
// The 24 words any of which, in the lower-cased instruction, asks for a new order.
const std::vector<std::string>& reorderWords();

bool asksReorder(std::string_view command);

// Operations as raw JSON: kept ones in order, and the number removed.
std::pair<std::vector<JSONValue>, std::size_t> gate(const std::vector<JSONValue>& ops, std::string_view command);
// The same on a decoded answer; summary and unsupported unchanged.
std::pair<EditCommandBrief::Result, std::size_t> gate(const EditCommandBrief::Result& answer, std::string_view command);

// "ข้าม 2 งานย้ายลำดับช็อต (…)".
std::string note(std::size_t dropped);
// One "edit" line in the developer log when something was dropped.
void log(std::size_t dropped, std::string_view command);

} // namespace EditReorderGate
} // namespace rediv
