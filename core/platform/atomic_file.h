#pragma once

#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace rediv {

// Writes `content` to `target` as one step: a temporary file created
// exclusively beside the target (never following a link), flushed to disk,
// then renamed over the target. A failure leaves the old file untouched and
// removes the temporary file. `mode` is the new file's permission bits.
Result<void> writeFileAtomically(const std::filesystem::path& target, std::string_view content,
                                 unsigned mode = 0644);

} // namespace rediv
