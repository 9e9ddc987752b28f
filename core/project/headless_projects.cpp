#include "project/headless_projects.h"

#include "project/project_store.h"

namespace rediv::HeadlessProjects {

Result<RedivProjectFile> load(const std::filesystem::path& dir) {
    Result<ProjectLoadResult> loaded = ProjectStore::loadChecked(dir);
    if (!loaded)
        return Error{loaded.error().code, "เปิดโปรเจกต์ไม่ได้: " + loaded.error().message, loaded.error().sysErrno};
    return std::move(loaded->file);
}

} // namespace rediv::HeadlessProjects
