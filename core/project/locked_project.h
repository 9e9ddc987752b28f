#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "project/project_date.h"
#include "project/rediv_project_file.h"

namespace rediv {

class FileIO;
class ProjectLock;

// The one way to change an existing project: take the project lock, read
// project.json tolerantly, and, when the read reported issues, keep the byte
// copy of the file before anything can overwrite it. The holder then changes
// `file()`, optionally backs up, saves, and releases (the lock also goes with
// the object).
class LockedProject {
public:
    enum class Status { opened, locked, failed };
    struct Opened {
        Status status = Status::failed;
        std::unique_ptr<LockedProject> project; // when opened
        std::optional<Error> error;             // when failed
    };

    ~LockedProject();
    LockedProject(const LockedProject&) = delete;
    LockedProject& operator=(const LockedProject&) = delete;

    // One attempt when `waitSeconds` is 0, else attempts every 0.05 s for that
    // long. A project read only in part opens with its issues; when its copy
    // could not be kept, `save` refuses, so nothing overwrites it.
    static Opened open(const std::filesystem::path& dir, std::string_view owner, double waitSeconds = 0);
    // The same, keeping the copy through `io`.
    static Opened open(const std::filesystem::path& dir, std::string_view owner, double waitSeconds, FileIO& io);

    RedivProjectFile& file() { return m_file; }
    const std::vector<std::string>& issues() const { return m_issues; }
    const std::optional<std::filesystem::path>& keptCopy() const { return m_copy; }
    const std::filesystem::path& dir() const { return m_dir; }

    Result<std::filesystem::path> backup(ProjectDate now = projectNow());
    // Saves `file()` atomically; the lock stays held.
    Result<void> save();
    Result<void> save(FileIO& io);
    void release();

private:
    LockedProject() = default;

    std::filesystem::path m_dir;
    std::unique_ptr<ProjectLock> m_lock;
    RedivProjectFile m_file;
    std::vector<std::string> m_issues;
    std::optional<std::filesystem::path> m_copy;
};

} // namespace rediv
