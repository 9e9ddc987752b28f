#include "project/project_repository.h"
#include "platform/file_util.h"

#include <algorithm>
#include <memory>

#include "base/json_coding.h"
#include "project/atomic_file.h"
#include "project/file_io.h"
#include "project/non_finite_heal.h"
#include "project/project_id.h"
#include "project/project_store.h"
#include "runtime/dev_log.h"
#include "platform/recycle_bin.h"

namespace rediv {
namespace fs = std::filesystem;

bool ProjectRepository::isValidID(std::string_view id) { return ProjectID::isValid(id); }

std::optional<fs::path> ProjectRepository::dir(std::string_view id) const {
    if (!isValidID(id))
        return std::nullopt;
    return m_projectsDir / std::string(id);
}

Result<fs::path> ProjectRepository::checkedDir(std::string_view id) const {
    return ProjectID::resolve(m_projectsDir, id);
}

bool ProjectRepository::exists(std::string_view id) const {
    std::optional<fs::path> folder = dir(id);
    std::error_code ec;
    return folder && fs::exists(projectFile(*folder), ec);
}

std::vector<RecentProject> ProjectRepository::recents(std::size_t limit) const {
    std::vector<RecentProject> out;
    std::error_code ec;
    for (fs::directory_iterator it(m_projectsDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.starts_with("_") || name.starts_with("."))
            continue;
        Result<PeekedProject> peeked = peek(it->path());
        if (!peeked)
            continue;
        out.push_back({name, std::move(peeked->file), it->path()});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const RecentProject& a, const RecentProject& b) { return a.file.updatedAt > b.file.updatedAt; });
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

Result<PeekedProject> ProjectRepository::peek(const fs::path& dir) {
    fs::path path = projectFile(dir);
    Result<std::string> bytes = readFileBytes(path);
    if (!bytes)
        return Error::notFound("ไม่พบ project.json (" + path.string() + ")");
    auto issues = std::make_shared<DecodeIssues>();
    Result<RedivProjectFile> file = decodeJSONText<RedivProjectFile>(*bytes, JSONDecoder(issues));
    if (!file)
        return Error::invalidInput("อ่าน project.json ไม่ได้ (" + path.string() + "): " + file.error().message);
    return PeekedProject{std::move(*file), std::move(issues->messages)};
}

Result<ProjectLoadResult> ProjectRepository::load(const fs::path& dir) { return ProjectStore::loadChecked(dir); }

Result<std::string> ProjectRepository::encode(const RedivProjectFile& file) {
    return encodeJSONText(file, {true, true});
}

Result<void> ProjectRepository::save(const RedivProjectFile& file, const fs::path& dir) {
    return save(file, dir, FileIO::system());
}

Result<void> ProjectRepository::save(const RedivProjectFile& file, const fs::path& dir, FileIO& io) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        return Error::io("cannot create " + dir.string() + ": " + ec.message());
    fs::path path = projectFile(dir);
    Result<std::string> text = encode(file);
    if (text)
        return AtomicFile::replace(path, *text, io);
    // The writer refuses only NaN and infinities: heal them against the file
    // on disk and write the healed text instead.
    std::optional<std::string> previous;
    if (Result<std::string> bytes = readFileBytes(path))
        previous = std::move(*bytes);
    Result<NonFiniteHeal::Healed> healed = NonFiniteHeal::encode(file, previous);
    if (!healed)
        return healed.error();
    std::string detail;
    for (std::size_t i = 0; i < healed->paths.size() && i < 8; ++i)
        detail += (i > 0 ? ", " : "") + healed->paths[i];
    DevLog::log(DevLog::Level::warn, "project", "ค่าตัวเลขเสียในโปรเจกต์ — แทนด้วยค่าเดิมก่อนบันทึก", detail);
    return AtomicFile::replace(path, healed->data, io);
}

Result<fs::path> ProjectRepository::backup(const fs::path& dir, ProjectDate now) {
    return backup(dir, now, FileIO::system());
}

Result<fs::path> ProjectRepository::backup(const fs::path& dir, ProjectDate now, FileIO& io) {
    return ProjectCopies::backup(dir, now, io, appTrash());
}

void ProjectRepository::pruneBackups(const fs::path& dir, int keep, const ProjectCopies::Disposer& trash) {
    ProjectCopies::pruneBackups(dir, keep, trash);
}

std::optional<ProjectDate> ProjectRepository::newestBackupDate(const fs::path& dir) {
    std::optional<ProjectDate> newest;
    for (const std::string& name : ProjectCopies::backupNames(dir)) {
        std::optional<ProjectDate> date = parseFileStamp(std::string_view(name).substr(ProjectCopies::backupPrefix.size()));
        if (date && (!newest || *date > *newest))
            newest = date;
    }
    return newest;
}

ProjectCopies::Disposer ProjectRepository::appTrash() {
    return [](const fs::path& path) -> Result<void> {
        Result<fs::path> moved = mvTrash(path);
        if (!moved)
            return moved.error();
        return {};
    };
}

fs::path ProjectRepository::newRequestDir(const fs::path& dir, std::string_view suffix, ProjectDate now) {
    fs::path base = dir / "edit-requests";
    std::string name = fileStamp(now) + "-" + std::string(suffix);
    std::error_code ec;
    fs::create_directories(base, ec);
    fs::path target = base / name;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // create_directory reports false for an existing entry: exclusive.
        if (fs::create_directory(target, ec))
            return target;
        if (ec && ec != std::errc::file_exists)
            return target;
        target = base / (name + ProjectCopies::clashSuffix(false));
    }
    return target;
}

} // namespace rediv
