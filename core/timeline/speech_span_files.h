#pragma once

#include <filesystem>
#include <optional>

namespace rediv {

// Where a source clip's word transcript lives in a project folder.
namespace SpeechSpanFiles {

// `analyze/transcripts/<stem>.json` when it exists (stem: the source's file
// name without its last extension); otherwise the first name in byte order in
// that folder that ends in ".json" (exact case) and whose stem equals the
// source's stem in lower case. A folder that cannot be listed holds nothing.
std::optional<std::filesystem::path> transcriptFile(const std::filesystem::path& source,
                                                    const std::filesystem::path& projectDir);

} // namespace SpeechSpanFiles
} // namespace rediv
