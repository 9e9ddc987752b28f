#include "skills/skill_package.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/unicode_text.h"
#include "kit/kit_paths.h"
#include "platform/file_links.h"
#include "platform/file_replace.h"
#include "platform/file_util.h"
#include "platform/zip_tool.h"
#include "runtime/kit_linker.h"

namespace rediv::SkillLibrary {

namespace fs = std::filesystem;

namespace {

bool skipped(const std::string& relative, bool skipTopVersions, const std::set<std::string>& extraSkip) {
    const std::vector<std::string> parts = relativeComponents(relative);
    if (parts.empty())
        return false;
    if (ignoredNames.contains(parts.back()) || extraSkip.contains(relative))
        return true;
    return skipTopVersions && parts.size() == 1 && parts[0] == "versions";
}

// Visits every entry below `root` (links not followed), skipping what the
// rules skip with everything below it; `visit` answers false to stop.
template <typename Visit>
bool enumerate(const fs::path& root, bool skipTopVersions, const std::set<std::string>& extraSkip, Visit visit) {
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
    if (ec)
        return false;
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const std::string relative = it->path().lexically_relative(root).generic_string();
        if (skipped(relative, skipTopVersions, extraSkip)) {
            it.disable_recursion_pending();
            continue;
        }
        if (!visit(*it, relative))
            break;
    }
    return true;
}

} // namespace

Walk walk(const fs::path& rootFolder, bool skipTopVersions, const std::set<std::string>& extraSkip) {
    const fs::path root = standardizedPath(rootFolder);
    const std::string rootText = root.string();
    Walk out;
    const bool listed = enumerate(root, skipTopVersions, extraSkip, [&](const fs::directory_entry& item,
                                                                          const std::string& relative) {
        struct stat info {};
        if (::lstat(item.path().c_str(), &info) != 0)
            return true;
        if (S_ISDIR(info.st_mode))
            return true;
        if (S_ISLNK(info.st_mode)) {
            const std::string target = FileLinks::destination(item.path()).value_or("");
            if (target.starts_with("/")) {
                out.errors.push_back("มีลิงก์ที่ชี้ไป path เต็ม (" + relative + " → " + target + ") — ไม่รับ");
            } else {
                const std::string resolved = standardizedPath(item.path().parent_path() / target).string();
                if (resolved != rootText && !resolved.starts_with(rootText + "/"))
                    out.errors.push_back("มีลิงก์ที่ชี้ออกนอกโฟลเดอร์ skill (" + relative + " → " + target + ") — ไม่รับ");
            }
            out.files.push_back(relative);
        } else if (S_ISREG(info.st_mode)) {
            out.files.push_back(relative);
            out.bytes += static_cast<std::int64_t>(info.st_size);
        } else {
            out.errors.push_back("มีไฟล์ชนิดพิเศษ (" + relative + ") — ไม่รับ");
        }
        if (out.files.size() > static_cast<std::size_t>(maxFiles)) {
            out.errors.push_back("มีไฟล์เกิน " + std::to_string(maxFiles) + " ไฟล์");
            return false;
        }
        return true;
    });
    if (!listed)
        return {{}, 0, {"อ่านโฟลเดอร์ไม่ได้"}};
    if (out.bytes > maxSkillBytes)
        out.errors.push_back("ใหญ่ " + sizeLabel(out.bytes) + " เกินขีดจำกัด " + sizeLabel(maxSkillBytes));
    return out;
}

Result<void> copyTree(const fs::path& source, const fs::path& destination, bool skipTopVersions,
                      const std::set<std::string>& extraSkip) {
    const fs::path root = fs::path(KitLinker::realPath(source));
    std::error_code ec;
    fs::create_directories(destination, ec);
    if (ec)
        return Error::fromErrno("mkdir", destination.string(), ec.value());
    std::optional<Error> failed;
    const bool listed = enumerate(root, skipTopVersions, extraSkip, [&](const fs::directory_entry& item,
                                                                          const std::string& relative) {
        struct stat info {};
        if (::lstat(item.path().c_str(), &info) != 0)
            return true;
        const fs::path target = destination / relative;
        std::error_code step;
        if (S_ISDIR(info.st_mode)) {
            fs::create_directories(target, step);
        } else if (S_ISLNK(info.st_mode)) {
            std::optional<std::string> text = FileLinks::destination(item.path());
            if (!text) {
                failed = Error::io("readlink " + item.path().string());
                return false;
            }
            if (Result<void> made = makeKitLink(target, *text); !made) {
                failed = made.error();
                return false;
            }
        } else if (S_ISREG(info.st_mode)) {
            fs::copy_file(item.path(), target, fs::copy_options::none, step);
        }
        if (step) {
            failed = Error::fromErrno("copy", target.string(), step.value());
            return false;
        }
        return true;
    });
    if (!listed)
        return Error::invalidInput("อ่าน " + source.string() + " ไม่ได้");
    if (failed)
        return *failed;
    return {};
}

Result<fs::path> makeWorkFolder(const fs::path& tempRoot, const std::string& prefix) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path folder = tempRoot / (prefix + UUID::random().uuidString().substr(0, 8));
        if (::mkdir(folder.c_str(), 0700) == 0)
            return folder;
        if (errno != EEXIST)
            return Error::fromErrno("mkdir", folder.string(), errno);
    }
    return Error::io("mkdir " + (tempRoot / prefix).string() + ": no free name");
}

void removeWorkFolder(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored); // links inside are removed as themselves
}

Result<void> zip(const fs::path& folder, const fs::path& destination) {
    std::error_code ec;
    const fs::path parent = destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
    fs::create_directories(parent, ec);
    if (ec)
        return Error::fromErrno("mkdir", parent.string(), ec.value());
    const fs::path part =
        parent / ("." + destination.filename().string() + ".part-" + UUID::random().uuidString().substr(0, 6));
    ZipTool::RunResult result = ZipTool::run(ZipTool::create(folder, part));
    auto discard = [&] {
        std::error_code ignored;
        fs::remove(part, ignored);
    };
    if (result.status != 0) {
        discard();
        return Error::toolFailed("สร้าง zip ไม่สำเร็จ: " + std::string(UnicodeText::trimmed(result.output)));
    }
    Result<void> placed;
    if (!pathExistsOrIsLink(destination)) {
        placed = mvNoReplace(destination, part);
    } else if (fs::is_directory(fs::symlink_status(destination, ec))) {
        placed = Error::fromErrno("rename", destination.string(), EEXIST);
    } else {
        placed = mvReplace(destination, part);
    }
    if (!placed)
        discard();
    return placed;
}

} // namespace rediv::SkillLibrary
