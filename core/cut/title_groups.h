#pragma once

#include <filesystem>
#include <vector>

#include "base/result.h"
#include "export/export_records.h"

namespace rediv::FFmpegExport {

// The title streams the app drew per timeline layer, from a JSON list of
// {"under": layer id, "list": existing ffconcat file}; an unreadable file or
// any bad entry fails with a Thai message.
Result<std::vector<TitleLayer>> titleGroups(const std::filesystem::path& file);

} // namespace rediv::FFmpegExport
