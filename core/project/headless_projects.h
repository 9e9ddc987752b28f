#pragma once

#include <filesystem>

#include "base/result.h"
#include "project/rediv_project_file.h"

namespace rediv::HeadlessProjects {

// The project file of a folder, read as the project store reads it; a
// project that cannot be read fails with "เปิดโปรเจกต์ไม่ได้: " and the reason.
Result<RedivProjectFile> load(const std::filesystem::path& dir);

} // namespace rediv::HeadlessProjects
