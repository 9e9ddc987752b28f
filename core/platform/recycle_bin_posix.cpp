#include "platform/recycle_bin.h"

#ifndef __linux__
#error "recycle_bin_posix.cpp is the Linux implementation"
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/app_folders.h"
#include "platform/host_platform.h"
#include "base/json_value.h"

namespace rediv {

namespace fs = std::filesystem;

namespace {

Error recycleError(std::string message) { return Error::io(std::move(message)); }

std::string hexCode(int code) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%x", static_cast<unsigned>(code));
    return buffer;
}

bool present(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

fs::path homeFolder() {
    const char* home = std::getenv("HOME");
    return home ? fs::path(home) : fs::path("/");
}

fs::path trashRoot() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome == '/')
        return fs::path(dataHome) / "Trash";
    return homeFolder() / ".local/share/Trash";
}

// A URL path: unreserved bytes and "/" stay, everything else is %XX.
std::string percentEncoded(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                    c == '-' || c == '_' || c == '.' || c == '~';
        if (keep) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

std::string deletionDate() {
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
    return buffer;
}

// Reserves a name in the trash by creating its info file exclusively; gives
// the name, or nothing when no name could be reserved.
std::optional<std::string> reserveName(const fs::path& root, const std::string& base, const std::string& info) {
    for (int attempt = 1; attempt < 10000; ++attempt) {
        std::string name = attempt == 1 ? base : base + "." + std::to_string(attempt);
        if (present(root / "files" / name))
            continue;
        fs::path infoPath = root / "info" / (name + ".trashinfo");
        int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        bool whole = ::write(fd, info.data(), info.size()) == static_cast<ssize_t>(info.size());
        ::close(fd);
        if (!whole) {
            ::unlink(infoPath.c_str());
            return std::nullopt;
        }
        return name;
    }
    return std::nullopt;
}

std::string failedMessage(int code) {
    return "ย้ายไปถังขยะไม่สำเร็จ (รหัส 0x" + hexCode(code) + ") — มีไฟล์ในโฟลเดอร์ที่เปิดค้างอยู่ไหม ปิดแล้วลองใหม่";
}

} // namespace

Result<void> mvRecycle(const fs::path& item) {
    if (!present(item))
        return recycleError("ไม่พบ / Not found: " + item.string());
    std::error_code error;
    fs::path absolute = fs::absolute(item, error).lexically_normal();
    if (absolute.has_filename() == false)
        absolute = absolute.parent_path();
    fs::path root = trashRoot();
    fs::create_directories(root / "files", error);
    if (!error)
        fs::create_directories(root / "info", error);
    if (error)
        return recycleError(failedMessage(error.value()));

    std::string info = "[Trash Info]\nPath=" + percentEncoded(absolute.string()) +
                       "\nDeletionDate=" + deletionDate() + "\n";
    std::optional<std::string> name = reserveName(root, absolute.filename().string(), info);
    if (!name)
        return recycleError(failedMessage(errno ? errno : EEXIST));
    fs::path destination = root / "files" / *name;
    // A rename only: across file systems (EXDEV) the item stays where it is
    // rather than being copied and deleted.
    if (::renameat2(AT_FDCWD, absolute.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) != 0) {
        int errnum = errno;
        ::unlink((root / "info" / (*name + ".trashinfo")).c_str());
        return recycleError(failedMessage(errnum));
    }
    if (present(absolute))
        return recycleError("ย้ายไปถังขยะไม่ครบ — มีไฟล์ในโฟลเดอร์ที่เปิดค้างอยู่ ปิดแล้วลองใหม่");
    return {};
}

fs::path appTrashFolder(const fs::path& home) {
    return AppFolders::data(home) / "Trash";
}

fs::path appTrashFolder() { return appTrashFolder(homeFolder()); }

Result<fs::path> mvTrash(const fs::path& item) {
    fs::path folder = appTrashFolder();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return Error::fromErrno("create", folder.string(), error.value());
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    fs::path name = item.filename();
    if (name.empty())
        name = item.parent_path().filename();
    fs::path destination = folder / (std::to_string(seconds) + "-" + name.string());
    if (::renameat2(AT_FDCWD, item.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) != 0)
        return Error::fromErrno("move to trash", item.string(), errno);
    return destination;
}

bool mvIsBool(const JSONValue& value) { return value.isBool(); }

} // namespace rediv
