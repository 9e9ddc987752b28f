#include "project/locked_project.h"

#include "project/atomic_file.h"
#include "project/file_io.h"
#include "project/project_lock.h"
#include "project/project_repository.h"
#include "project/project_store.h"

namespace rediv {

LockedProject::~LockedProject() { release(); }

LockedProject::Opened LockedProject::open(const std::filesystem::path& dir, std::string_view owner,
                                          double waitSeconds) {
    return open(dir, owner, waitSeconds, FileIO::system());
}

LockedProject::Opened LockedProject::open(const std::filesystem::path& dir, std::string_view owner, double waitSeconds,
                                          FileIO& io) {
    std::unique_ptr<ProjectLock> lock =
        waitSeconds > 0 ? ProjectLock::acquire(dir, owner, waitSeconds) : ProjectLock::tryAcquire(dir, owner);
    if (!lock)
        return {Status::locked, nullptr, std::nullopt};
    // Saves and backups killed half way left their temporary files here.
    AtomicFile::removeStaleTemporaries(dir);
    // The tolerant load keeps the byte copy of a partly readable file (reused
    // only for the same damage) before this writer can replace it.
    Result<ProjectLoadResult> loaded = ProjectStore::loadChecked(dir, io);
    if (!loaded) {
        // The writers word read failures as the repository does.
        std::filesystem::path path = ProjectRepository::projectFile(dir);
        if (loaded.error().code == ErrorCode::NotFound)
            return {Status::failed, nullptr, Error::notFound("ไม่พบ project.json (" + path.string() + ")")};
        std::string reason = loaded.error().message.substr(std::string("อ่านไฟล์โปรเจกต์ไม่ได้: ").size());
        if (std::size_t kept = reason.find(" — เก็บสำเนาเดิมไว้ที่ "); kept != std::string::npos)
            reason.resize(kept);
        return {Status::failed, nullptr,
                Error::invalidInput("อ่าน project.json ไม่ได้ (" + path.string() + "): " + reason)};
    }
    std::unique_ptr<LockedProject> project(new LockedProject());
    project->m_dir = dir;
    project->m_lock = std::move(lock);
    project->m_file = std::move(loaded->file);
    project->m_issues = std::move(loaded->issues);
    project->m_copy = std::move(loaded->backup);
    return {Status::opened, std::move(project), std::nullopt};
}

Result<std::filesystem::path> LockedProject::backup(ProjectDate now) { return ProjectRepository::backup(m_dir, now); }

Result<void> LockedProject::save() { return save(FileIO::system()); }

Result<void> LockedProject::save(FileIO& io) {
    if (!m_lock || !m_lock->isHeld())
        return Error::internal("project saved after its lock was released: " + m_dir.string());
    // A file read only in part is overwritten only once its copy is kept.
    if (!m_issues.empty() && !m_copy)
        return Error::io("เก็บสำเนา project.json ที่อ่านได้ไม่ครบไม่สำเร็จ — ไม่เขียนทับ (" +
                         ProjectRepository::projectFile(m_dir).string() + ")");
    return ProjectRepository::save(m_file, m_dir, io);
}

void LockedProject::release() {
    if (m_lock)
        m_lock->release();
}

} // namespace rediv
