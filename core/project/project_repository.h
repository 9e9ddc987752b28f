#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/kit_locator.h"
#include "base/result.h"
#include "project/project_copies.h"
#include "project/project_date.h"
#include "project/rediv_project_file.h"

namespace rediv {

class FileIO;
struct ProjectLoadResult;

// A project read without side effects, with the lines its lenient reading
// noted (empty when it was read completely).
struct PeekedProject {
    RedivProjectFile file;
    std::vector<std::string> issues;
};

struct RecentProject {
    std::string id;
    RedivProjectFile file;
    std::filesystem::path dir;
};

// Reads and writes project.json. It takes no lock: writers of an existing
// project hold the project lock from their read to the end of their save
// (LockedProject does that for them); readers rely on the atomic replace.
class ProjectRepository {
public:
    explicit ProjectRepository(std::filesystem::path projectsDir) : m_projectsDir(std::move(projectsDir)) {}
    // The projects folder of the paths (the current ones by default).
    explicit ProjectRepository(const RedivPaths& paths) : m_projectsDir(paths.projectsDir()) {}
    ProjectRepository() : ProjectRepository(KitLocator::current()) {}

    const std::filesystem::path& projectsDir() const { return m_projectsDir; }

    static std::filesystem::path projectFile(const std::filesystem::path& dir) { return dir / "project.json"; }
    // Non-empty, no "/" or "\", not beginning with ".".
    static bool isValidID(std::string_view id);

    // projectsDir/id; nothing for an invalid id.
    std::optional<std::filesystem::path> dir(std::string_view id) const;
    // The folder of an id from outside (tool arguments, requests): it must be
    // valid, hold no control characters and resolve to a direct child.
    Result<std::filesystem::path> checkedDir(std::string_view id) const;
    bool exists(std::string_view id) const;
    // Readable projects, newest `updatedAt` first (ties keep listing order);
    // entries beginning with "_" or "." are skipped.
    std::vector<RecentProject> recents(std::size_t limit = 200) const;

    // Reads without locking or writing. Fails with code NotFound and
    // "ไม่พบ project.json (<path>)" for any read failure, or with code
    // InvalidInput and "อ่าน project.json ไม่ได้ (<path>): <reason>".
    static Result<PeekedProject> peek(const std::filesystem::path& dir);
    // The tolerant open, ProjectStore::loadChecked.
    static Result<ProjectLoadResult> load(const std::filesystem::path& dir);

    // Writes the record unchanged (no `updatedAt` stamp, no backup, no lock)
    // as pretty JSON with sorted keys and "\/", atomically: either the whole
    // new file is in place or the old one is untouched and the failure is
    // returned. Non-finite numbers are healed (see NonFiniteHeal).
    static Result<void> save(const RedivProjectFile& file, const std::filesystem::path& dir);
    static Result<void> save(const RedivProjectFile& file, const std::filesystem::path& dir, FileIO& io);
    // The text save writes, or the failure when the record holds a non-finite number.
    static Result<std::string> encode(const RedivProjectFile& file);

    // Copies project.json aside as "project.json.bak-<stamp>" and prunes to
    // the newest 20 (surplus backups go to the app trash).
    static Result<std::filesystem::path> backup(const std::filesystem::path& dir, ProjectDate now = projectNow());
    static Result<std::filesystem::path> backup(const std::filesystem::path& dir, ProjectDate now, FileIO& io);
    static void pruneBackups(const std::filesystem::path& dir, int keep = 20,
                             const ProjectCopies::Disposer& trash = appTrash());
    // The time of the newest backup, read back from its name.
    static std::optional<ProjectDate> newestBackupDate(const std::filesystem::path& dir);
    // Moves an item into the app's own trash.
    static ProjectCopies::Disposer appTrash();

    // Creates "edit-requests/<stamp>-<suffix>" (with a clash suffix when it
    // exists) and returns it, even when creating it failed.
    static std::filesystem::path newRequestDir(const std::filesystem::path& dir, std::string_view suffix,
                                               ProjectDate now = projectNow());

private:
    std::filesystem::path m_projectsDir;
};

} // namespace rediv
