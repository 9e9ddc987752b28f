#pragma once

#include <string_view>

#include "base/json_value.h"

namespace rediv {

// The stepwise reader behind parseJSON: same rules, same value, same error
// texts, on any input. parseJSON hands it the documents its fast path does
// not take (integers beyond 64 bits, every malformed text), so error texts
// come from one place; tests compare the two value for value.
Result<JSONValue> parseJSONReference(std::string_view text, JSONReadOptions options = {});

} // namespace rediv
