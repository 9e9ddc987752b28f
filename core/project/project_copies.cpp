#include "project/project_copies.h"
#include "platform/file_util.h"

#include <algorithm>
#include <cerrno>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "project/atomic_file.h"
#include "project/file_io.h"
#include "runtime/dev_log.h"

namespace rediv::ProjectCopies {
namespace fs = std::filesystem;
namespace {

std::vector<std::string> namesWithPrefix(const fs::path& dir, std::string_view prefix) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.starts_with(prefix))
            names.push_back(std::move(name));
    }
    return names;
}

std::optional<std::string> readBytes(const fs::path& path) {
    Result<std::string> bytes = readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return std::move(*bytes);
}

// Links a complete copy in under `base` or, when that name is taken, under
// `base` plus a clash suffix.
Result<fs::path> writeCopy(const fs::path& dir, const std::string& base, std::string_view bytes, bool upper,
                           FileIO& io) {
    std::error_code ec;
    fs::path target = dir / base;
    if (fs::exists(fs::symlink_status(target, ec)))
        target = dir / (base + clashSuffix(upper));
    for (int attempt = 0;; ++attempt) {
        Result<void> made = AtomicFile::createNew(target, bytes, io);
        if (made)
            return target;
        if (made.error().sysErrno != EEXIST || attempt >= 16)
            return made.error();
        target = dir / (base + clashSuffix(upper));
    }
}

} // namespace

std::string clashSuffix(bool upper) {
    static thread_local std::mt19937 engine{std::random_device{}()};
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out = "-";
    for (int i = 0; i < 4; ++i)
        out += digits[engine() & 15];
    return out;
}

Result<fs::path> backup(const fs::path& dir, ProjectDate now, FileIO& io, const Disposer& trash) {
    Result<std::string> bytes = readFileBytes(dir / "project.json");
    if (!bytes)
        return bytes.error();
    Result<fs::path> copy = writeCopy(dir, std::string(backupPrefix) + fileStamp(now), *bytes, false, io);
    if (!copy)
        return copy.error();
    pruneBackups(dir, backupsKept, trash);
    return copy;
}

std::vector<std::string> backupNames(const fs::path& dir) {
    std::vector<std::string> names = namesWithPrefix(dir, backupPrefix);
    std::sort(names.begin(), names.end(), std::greater<>());
    return names;
}

void pruneBackups(const fs::path& dir, int keep, const Disposer& trash) {
    std::vector<std::string> names = backupNames(dir);
    for (std::size_t i = static_cast<std::size_t>(std::max(keep, 0)); i < names.size(); ++i) {
        if (!trash)
            continue;
        const fs::path surplus = dir / names[i];
        Result<void> moved = trash(surplus);
        // The trash is only reached by a rename, which cannot cross file
        // systems. A backup is a copy of project.json, so a surplus one on
        // another file system is removed instead (a plain file only).
        struct stat info {};
        if (!moved && moved.error().sysErrno == EXDEV && ::lstat(surplus.c_str(), &info) == 0 &&
            S_ISREG(info.st_mode))
            ::unlink(surplus.c_str());
    }
}

std::optional<fs::path> keepUnreadableCopy(const fs::path& file, std::string_view data,
                                           const std::vector<std::string>* issues, const IssuesOf& issuesOf,
                                           ProjectDate now, FileIO& io) {
    fs::path dir = file.parent_path();
    std::string prefix = file.filename().string() + std::string(unreadableMarker);
    std::vector<std::string> names = namesWithPrefix(dir, prefix);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::optional<std::string> copy = readBytes(dir / name);
        if (!copy)
            continue;
        if (*copy == data)
            return dir / name;
        if (issues != nullptr && issuesOf) {
            std::optional<std::vector<std::string>> copyIssues = issuesOf(*copy);
            if (copyIssues && *copyIssues == *issues)
                return dir / name;
        }
    }
    Result<fs::path> made = writeCopy(dir, prefix + fileStamp(now), data, true, io);
    if (!made) {
        DevLog::log(DevLog::Level::error, "project", "เก็บสำเนาไฟล์โปรเจกต์ที่อ่านไม่ได้ไม่สำเร็จ",
                   (dir / (prefix + fileStamp(now))).string() + " · " + made.error().message);
        return std::nullopt;
    }
    return *made;
}

} // namespace rediv::ProjectCopies
