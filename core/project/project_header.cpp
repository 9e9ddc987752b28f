#include "project/project_header.h"
#include "platform/file_util.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <sys/stat.h>

#include "base/json_value.h"
#include "base/url.h"
#include "project/file_io.h"
#include "project/project_id.h"
#include "project/project_store.h"

namespace rediv {
namespace fs = std::filesystem;
namespace {

struct StatusText {
    std::string_view raw, label, next;
    bool needsAction;
};

constexpr StatusText kStatus[] = {
    {"empty", "ยังไม่มีคลิป", "เปิดแล้วเพิ่มคลิป", false},
    {"notAnalyzed", "ยังไม่วิเคราะห์", "เปิดแล้วกดเริ่มวิเคราะห์", false},
    {"notCut", "ยังไม่ได้ตัด", "เปิดไทม์ไลน์แล้วตัดต่อ", false},
    {"stopped", "หยุดกลางทาง", "งานหยุดตอนปิดแอป — เปิดแล้วสั่งใหม่", true},
    {"review", "รอตรวจก่อนตัด", "เปิดหน้าตรวจก่อนตัด แล้วกดอนุมัติ ตัดจริง", true},
    {"cut", "ตัดแล้ว", "เปิดไทม์ไลน์แก้ต่อ แล้วส่งออก", false},
    {"exported", "ส่งออกแล้ว", "มีไฟล์ final.mp4 แล้ว — เปิดแก้ต่อหรือส่งออกใหม่ได้", false},
};

const StatusText& textOf(ProjectStatus status) { return kStatus[static_cast<int>(status)]; }

const JSONValue* member(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    return value != nullptr && !value->isNull() ? value : nullptr;
}

std::optional<std::string> text(const JSONValue& object, std::string_view key) {
    const JSONValue* value = member(object, key);
    if (value == nullptr || !value->isString())
        return std::nullopt;
    return value->asString();
}

bool isTrackKind(const std::string& kind) {
    return kind == "primaryVideo" || kind == "overlayVideo" || kind == "audio" || kind == "alternate" ||
           kind == "backgroundVideo";
}

bool isSegmentState(const std::string& state) {
    return state == "active" || state == "ignored" || state == "proposedCut";
}

// One segment's end, or nothing when the segment is skipped (no readable
// source URL or duration) or does not count (ignored).
std::optional<double> segmentEnd(const JSONValue& segment, bool& skipped) {
    skipped = true;
    if (!segment.isObject())
        return std::nullopt;
    std::optional<std::string> source = text(segment, "sourceURL");
    const JSONValue* duration = member(segment, "duration");
    if (!source || !URL::parse(*source) || duration == nullptr || !duration->isNumber())
        return std::nullopt;
    skipped = false;
    const JSONValue* start = member(segment, "timelineStart");
    double begin = start != nullptr && start->isNumber() ? start->asNumber() : 0.0;
    std::optional<std::string> state = text(segment, "state");
    if (state && isSegmentState(*state) && *state == "ignored")
        return std::nullopt;
    return begin + duration->asNumber();
}

std::optional<double> headerTimelineDuration(const JSONValue& file) {
    const JSONValue* timeline = member(file, "timeline");
    if (timeline == nullptr || !timeline->isObject())
        return std::nullopt;
    double longest = 0;
    const JSONValue* tracks = member(*timeline, "tracks");
    if (tracks == nullptr || !tracks->isArray())
        return longest;
    for (const JSONValue& track : tracks->asArray()) {
        if (!track.isObject())
            continue;
        if (const JSONValue* kind = member(track, "kind");
            kind != nullptr && (!kind->isString() || !isTrackKind(kind->asString())))
            continue;
        const JSONValue* segments = member(track, "segments");
        if (segments == nullptr || !segments->isArray())
            continue;
        for (const JSONValue& segment : segments->asArray()) {
            bool skipped = false;
            if (std::optional<double> end = segmentEnd(segment, skipped))
                longest = std::max(longest, *end);
        }
    }
    return longest;
}

struct CacheEntry {
    std::string stamp;
    ProjectHeader header;
};

std::mutex headerLock;
std::map<std::string, CacheEntry> headerCache;

std::optional<std::string> stampOf(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return std::nullopt;
    return std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + "/" +
           std::to_string(info.st_size);
}

} // namespace

std::string_view projectStatusRawValue(ProjectStatus status) { return textOf(status).raw; }
std::string_view projectStatusLabel(ProjectStatus status) { return textOf(status).label; }
std::string_view projectStatusNext(ProjectStatus status) { return textOf(status).next; }
bool projectStatusNeedsAction(ProjectStatus status) { return textOf(status).needsAction; }

std::optional<ProjectStatus> projectStatusFromRawValue(std::string_view raw) {
    for (int i = 0; i < 7; ++i) {
        if (kStatus[i].raw == raw)
            return static_cast<ProjectStatus>(i);
    }
    return std::nullopt;
}

std::optional<ProjectHeader> ProjectHeader::read(const fs::path& dir) {
    Result<std::string> bytes = readFileBytes(dir / "project.json");
    if (!bytes)
        return std::nullopt;
    return decode(*bytes, dir);
}

std::optional<ProjectHeader> ProjectHeader::decode(std::string_view bytes, const fs::path& dir) {
    Result<JSONValue> json = parseJSON(bytes);
    if (!json || !json->isObject())
        return std::nullopt;
    ProjectHeader header;
    header.id = dir.filename().string();
    if (header.id.empty())
        header.id = dir.parent_path().filename().string();
    header.dir = dir;
    if (const JSONValue* clips = member(*json, "clipPaths"); clips != nullptr && clips->isArray()) {
        for (const JSONValue& clip : clips->asArray()) {
            if (!clip.isString())
                continue;
            if (header.clipCount++ == 0)
                header.firstClip = clip.asString();
        }
    }
    if (std::optional<std::string> updated = text(*json, "updatedAt"))
        header.updatedAt = parseISODate(*updated).value_or(ProjectDate{});
    header.name = text(*json, "name");
    if (std::optional<std::string> mode = text(*json, "mode"))
        header.mode = redivModeFromID(*mode);
    header.timelineDuration = headerTimelineDuration(*json);
    header.lastPhase = text(*json, "lastPhase").value_or("");
    header.timelineSource = text(*json, "timelineSource");
    return header;
}

bool ProjectHeader::hasCut() const {
    if (!timelineDuration || *timelineDuration <= 0)
        return false;
    return mode == RedivMode::manual || !timelineSource || *timelineSource != "raw";
}

ProjectStatus ProjectHeader::status() const {
    if (lastPhase == "analyzing" || lastPhase == "cutting" || lastPhase == "findingBroll") {
        if (hasCut())
            return ProjectStatus::cut;
        return analyzed ? ProjectStatus::review : ProjectStatus::stopped;
    }
    if (exported)
        return ProjectStatus::exported;
    if (hasCut())
        return ProjectStatus::cut;
    if (analyzed)
        return ProjectStatus::review;
    if (clipCount == 0)
        return ProjectStatus::empty;
    if (mode == RedivMode::manual)
        return ProjectStatus::notCut;
    return ProjectStatus::notAnalyzed;
}

namespace ProjectStore {

std::vector<ProjectHeader> recentHeaders(const fs::path& projectsDir, std::size_t limit, bool skipAppFolders) {
    std::vector<fs::path> entries;
    std::error_code ec;
    fs::directory_iterator it(projectsDir, ec);
    if (ec)
        return {};
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (skipAppFolders && (name.starts_with("_") || name.starts_with(".")))
            continue;
        // The clients' listing holds only what an id can open: a link leading
        // out of the projects folder is refused by every project tool, so it
        // is not listed (nor counted) either.
        if (skipAppFolders && !ProjectID::resolve(projectsDir, name))
            continue;
        entries.push_back(it->path());
    }
    std::map<std::string, CacheEntry> snapshot;
    {
        std::lock_guard guard(headerLock);
        snapshot = headerCache;
    }
    std::map<std::string, CacheEntry> fresh;
    std::vector<ProjectHeader> headers;
    for (const fs::path& entry : entries) {
        std::optional<std::string> stamp = stampOf(entry / "project.json");
        if (!stamp)
            continue;
        std::string key = entry.string();
        std::optional<ProjectHeader> header;
        if (auto cached = snapshot.find(key); cached != snapshot.end() && cached->second.stamp == *stamp)
            header = cached->second.header;
        else
            header = ProjectHeader::read(entry);
        if (!header)
            continue;
        fresh[key] = {*stamp, *header};
        header->analyzed = fs::exists(entry / "analyze" / "context.json", ec);
        header->exported = fs::exists(entry / "final.mp4", ec);
        headers.push_back(std::move(*header));
    }
    {
        std::lock_guard guard(headerLock);
        std::string prefix = projectsDir.string();
        if (!prefix.ends_with('/'))
            prefix += '/';
        std::erase_if(headerCache, [&](const auto& item) { return item.first.starts_with(prefix); });
        for (auto& [key, value] : fresh)
            headerCache.insert_or_assign(key, std::move(value));
    }
    std::stable_sort(headers.begin(), headers.end(),
                     [](const ProjectHeader& a, const ProjectHeader& b) { return a.updatedAt > b.updatedAt; });
    if (headers.size() > limit)
        headers.resize(limit);
    return headers;
}

std::vector<ProjectHeader> recentHeadersOfKit(const fs::path& kitRoot, std::size_t limit) {
    return recentHeaders(projectsBase(kitRoot), limit, false);
}

} // namespace ProjectStore

} // namespace rediv
