#include "project/project_trash.h"
#include "platform/file_util.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

#include "base/json_value.h"
#include "platform/recycle_bin.h"
#include "project/atomic_file.h"
#include "project/file_io.h"
#include "project/project_header.h"
#include "project/project_id.h"
#include "runtime/dev_log.h"
#include "project/thai_dates.h"

namespace rediv::ProjectTrash {
namespace fs = std::filesystem;
namespace {

fs::path resolved(const fs::path& path) {
    std::error_code ec;
    fs::path out = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : out;
}

bool isSymlink(const fs::path& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

Result<void> renameFolder(const fs::path& from, const fs::path& to) {
    // One rename and nothing else: across file systems it fails (EXDEV)
    // instead of copying and deleting the user's project.
    if (::rename(from.c_str(), to.c_str()) != 0)
        return Error::fromErrno("rename", from.string() + " → " + to.string(), errno);
    return {};
}

std::optional<ProjectHeader> headerOf(const fs::path& dir) { return ProjectHeader::read(dir); }

std::optional<Meta> readMeta(const fs::path& entry) {
    Result<std::string> bytes = readFileBytes(entry / std::string(metaFileName));
    if (!bytes)
        return std::nullopt;
    return decodeMeta(*bytes);
}

bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

} // namespace

DiscardAction finderTrash() {
    return [](const fs::path& path) { return mvRecycle(path); };
}

std::string Item::name() const {
    if (meta.name)
        return *meta.name;
    return fs::path(meta.originalPath).filename().string();
}

std::int64_t Item::daysLeft(ProjectDate now) const {
    std::int64_t age = (now - meta.deletedAt).count();
    double left = std::ceil(static_cast<double>(keepSeconds - age) / 86'400.0);
    return left < 1 ? 0 : static_cast<std::int64_t>(left);
}

fs::path folder(const fs::path& projectsBase) { return projectsBase / std::string(folderName); }

std::string metaText(const Meta& meta) {
    JSONValue json = JSONValue::object();
    json["originalPath"] = meta.originalPath;
    json["deletedAt"] = isoDateText(meta.deletedAt);
    if (meta.name)
        json["name"] = *meta.name;
    json["version"] = meta.version;
    return *writeJSON(json, {true, false});
}

std::optional<Meta> decodeMeta(std::string_view bytes) {
    Result<JSONValue> json = parseJSON(bytes);
    if (!json || !json->isObject())
        return std::nullopt;
    const JSONValue* original = json->find("originalPath");
    const JSONValue* deleted = json->find("deletedAt");
    const JSONValue* version = json->find("version");
    const JSONValue* name = json->find("name");
    if (original == nullptr || !original->isString() || deleted == nullptr || !deleted->isString() ||
        version == nullptr || !version->isNumber() || version->asNumber() != std::floor(version->asNumber()))
        return std::nullopt;
    std::optional<ProjectDate> date = parseISODate(deleted->asString());
    if (!date)
        return std::nullopt;
    Meta meta{original->asString(), *date, std::nullopt, static_cast<std::int64_t>(version->asNumber())};
    if (name != nullptr && !name->isNull()) {
        if (!name->isString())
            return std::nullopt;
        meta.name = name->asString();
    }
    return meta;
}

std::optional<std::pair<std::string, ProjectDate>> parseName(std::string_view name) {
    std::size_t at = name.rfind(marker);
    if (at == std::string_view::npos || at == 0)
        return std::nullopt;
    std::string_view stamp = name.substr(at + marker.size());
    if (stamp.size() < 9 || stamp.size() > 12)
        return std::nullopt;
    std::int64_t seconds = 0;
    for (char c : stamp) {
        if (c < '0' || c > '9')
            return std::nullopt;
        seconds = seconds * 10 + (c - '0');
    }
    return std::pair{std::string(name.substr(0, at)), ProjectDate(std::chrono::seconds(seconds))};
}

bool isOwn(const fs::path& entry, const fs::path& trash) {
    if (!parseName(entry.filename().string()))
        return false;
    if (resolved(entry.parent_path()) != resolved(trash))
        return false;
    if (isSymlink(entry))
        return false;
    std::error_code ec;
    if (!fs::is_directory(entry, ec))
        return false;
    return readMeta(entry).has_value();
}

Result<fs::path> move(const fs::path& project, const fs::path& projectsBase, ProjectDate now) {
    fs::path dir = fs::absolute(project).lexically_normal();
    if (!dir.has_filename())
        dir = dir.parent_path();
    std::error_code ec;
    if (!fs::exists(dir / "project.json", ec))
        return Error::notFound("ไม่พบโปรเจกต์ในโฟลเดอร์นี้: " + dir.string());
    fs::path trash = fs::absolute(folder(projectsBase)).lexically_normal();
    if (dir.string().starts_with(trash.string() + "/"))
        return Error::invalidInput("โปรเจกต์นี้อยู่ในถังขยะแล้ว");
    fs::create_directories(trash, ec);
    if (ec)
        return Error::io("create " + trash.string() + ": " + ec.message());
    std::int64_t stamp = now.time_since_epoch().count();
    fs::path entry;
    while (true) {
        entry = trash / (dir.filename().string() + std::string(marker) + std::to_string(stamp));
        if (!fs::exists(fs::symlink_status(entry, ec)))
            break;
        ++stamp;
    }
    Meta meta{dir.string(), ProjectDate(std::chrono::seconds(stamp)), std::nullopt, 1};
    if (std::optional<ProjectHeader> header = headerOf(dir))
        meta.name = header->name;
    fs::path metaFile = dir / std::string(metaFileName);
    if (Result<void> written = AtomicFile::replace(metaFile, metaText(meta)); !written)
        return written.error();
    if (Result<void> moved = renameFolder(dir, entry); !moved) {
        fs::remove(metaFile, ec);
        return moved.error();
    }
    return entry;
}

std::vector<Item> list(const fs::path& projectsBase) {
    std::vector<Item> items;
    fs::path trash = folder(projectsBase);
    std::error_code ec;
    for (fs::directory_iterator it(trash, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isOwn(it->path(), trash))
            continue;
        std::optional<Meta> meta = readMeta(it->path());
        if (!meta)
            continue;
        Item item{it->path(), *meta};
        if (std::optional<ProjectHeader> header = headerOf(it->path())) {
            if (!item.meta.name)
                item.meta.name = header->name;
            item.clipCount = header->clipCount;
            item.timelineDuration = header->timelineDuration;
            item.firstClip = header->firstClip;
        }
        items.push_back(std::move(item));
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.meta.deletedAt > b.meta.deletedAt; });
    return items;
}

Result<fs::path> restore(const Item& item, const fs::path& projectsBase) {
    if (!isOwn(item.folder, folder(projectsBase)))
        return Error::notFound("ไม่พบโปรเจกต์นี้ในถังขยะแล้ว");
    // Whatever the meta file says, a project comes back only into the
    // projects folder, under a plain folder name.
    std::string name = fs::path(item.meta.originalPath).filename().string();
    if (!ProjectID::isValid(name) || hasControlCharacter(name))
        name = parseName(item.folder.filename().string())->first;
    std::error_code ec;
    fs::create_directories(projectsBase, ec);
    if (ec)
        return Error::io("create " + projectsBase.string() + ": " + ec.message());
    fs::path destination = freePath(projectsBase, name);
    if (Result<void> moved = renameFolder(item.folder, destination); !moved)
        return moved.error();
    fs::remove(destination / std::string(metaFileName), ec);
    return destination;
}

fs::path freePath(const fs::path& parent, const std::string& name) {
    std::error_code ec;
    fs::path candidate = parent / name;
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n)
        candidate = parent / (name + "-" + std::to_string(n));
    return candidate;
}

bool discard(const Item& item, const fs::path& projectsBase, const DiscardAction& action) {
    if (!isOwn(item.folder, folder(projectsBase)))
        return false;
    Result<void> done = action(item.folder);
    if (done)
        return true;
    DevLog::log(DevLog::Level::warn, "project", "ย้ายโปรเจกต์จากถังขยะของแอปไปถังขยะของ Finder ไม่สำเร็จ",
               item.folder.string() + " · " + done.error().message);
    return false;
}

int empty(const fs::path& projectsBase, const DiscardAction& action) {
    int count = 0;
    for (const Item& item : list(projectsBase)) {
        if (discard(item, projectsBase, action))
            ++count;
    }
    return count;
}

int purgeOld(const fs::path& projectsBase, ProjectDate now, const DiscardAction& action) {
    fs::path trash = folder(projectsBase);
    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(trash, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    int count = 0;
    for (const fs::path& entry : entries) {
        std::optional<std::pair<std::string, ProjectDate>> parsed = parseName(entry.filename().string());
        if (!parsed || (now - parsed->second).count() <= keepSeconds || !isOwn(entry, trash))
            continue;
        Result<void> done = action(entry);
        if (done) {
            ++count;
            continue;
        }
        DevLog::log(DevLog::Level::warn, "project", "ย้ายโปรเจกต์จากถังขยะของแอปไปถังขยะของ Finder ไม่สำเร็จ",
                   entry.string() + " · " + done.error().message);
    }
    return count;
}

std::int64_t size(const std::vector<fs::path>& folders) {
    std::int64_t total = 0;
    for (const fs::path& root : folders) {
        // A sub-folder that cannot be listed only leaves out its own content.
        (void)walkTree(root, [&](const fs::directory_entry& item) {
            struct stat info {};
            if (::lstat(item.path().c_str(), &info) == 0 && S_ISREG(info.st_mode))
                total += static_cast<std::int64_t>(info.st_blocks) * 512;
        });
    }
    return total;
}

std::string sizeLabel(std::int64_t bytes) {
    if (bytes <= 0)
        return "Zero KB";
    if (bytes < 1000)
        return std::to_string(bytes) + " bytes";
    const char* units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1000.0;
    int unit = 0;
    while (value >= 999.95 && unit < 3) {
        value /= 1000.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, units[unit]);
    return text;
}

std::string names(const std::vector<Item>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size() && i < 3; ++i)
        out += (i > 0 ? ", " : "") + std::string("\u201C") + items[i].name() + "\u201D";
    if (items.size() > 3)
        out += " และอีก " + std::to_string(items.size() - 3) + " โปรเจกต์";
    return out;
}

std::string restoredNotice(std::string_view name, std::string_view originalPath, const fs::path& restoredTo) {
    std::string head = "กู้คืน “" + std::string(name) + "” แล้ว";
    // Restoring puts the folder back into the projects folder under its own
    // name; only a changed name means something else stood in the way.
    if (restoredTo.filename() == fs::path(originalPath).filename())
        return head;
    return head + " — ที่เดิมมีโฟลเดอร์อื่นอยู่ จึงเก็บไว้ที่ " + restoredTo.filename().string();
}

std::string restoreFailedNotice(std::string_view reason) { return "กู้คืนไม่สำเร็จ: " + std::string(reason); }

const std::string_view discardFailedNotice = "ลบถาวรไม่สำเร็จ — โปรเจกต์ยังอยู่ในถังขยะ ลองอีกครั้ง";

std::string emptyShortNotice(int left) {
    return "ล้างไม่ครบ — เหลือ " + std::to_string(left) + " โปรเจกต์ที่ย้ายไม่ได้ ลองอีกครั้ง";
}

std::string deleteTitle(std::string_view name) { return "ลบโปรเจกต์ “" + std::string(name) + "”?"; }

std::string deleteMessage(std::vector<std::string> exported) {
    std::string out = "ย้ายโฟลเดอร์งานของ Dizezov (ผลวิเคราะห์ ซับ งานตัด";
    if (!exported.empty()) {
        std::sort(exported.begin(), exported.end());
        out += " และวิดีโอที่ส่งออกไว้ในโฟลเดอร์นี้ ";
        for (std::size_t i = 0; i < exported.size(); ++i)
            out += (i > 0 ? ", " : "") + exported[i];
    }
    out += ") ไปถังขยะของ Dizezov ไฟล์คลิปต้นฉบับไม่ถูกแตะ กู้คืนได้ภายใน " + std::to_string(days) +
           " วันที่ปุ่ม ถังขยะ หน้าโปรเจกต์";
    return out;
}

std::string dateLabel(ProjectDate date) { return ThaiDates::buddhistDateTime(date); }

std::string daysLeftLine(std::int64_t daysLeft) {
    if (daysLeft == 0)
        return "จะย้ายไปถังขยะของ Finder เมื่อเปิดแอปครั้งถัดไป";
    return "เหลืออีก " + std::to_string(daysLeft) + " วัน";
}

bool daysLeftWarns(std::int64_t daysLeft) { return daysLeft < 4; }

} // namespace rediv::ProjectTrash
