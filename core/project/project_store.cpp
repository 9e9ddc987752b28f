#include "project/project_store.h"
#include "platform/file_util.h"
#include "base/unicode_text.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/json_coding.h"
#include "runtime/kit_linker.h"
#include "project/file_io.h"
#include "project/locked_project.h"
#include "project/project_copies.h"
#include "project/project_id.h"
#include "runtime/dev_log.h"
#include "project/thai_dates.h"
#include "looks/inset_placement.h"

namespace rediv::ProjectStore {
namespace fs = std::filesystem;
namespace {

std::optional<std::vector<std::string>> issuesOf(std::string_view bytes) {
    auto issues = std::make_shared<DecodeIssues>();
    if (!decodeJSONText<RedivProjectFile>(bytes, JSONDecoder(issues)))
        return std::nullopt;
    return std::move(issues->messages);
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += (i > 0 ? "\n" : "") + lines[i];
    return out;
}

} // namespace

fs::path projectsBase(const fs::path& kitRoot, const RedivPaths& current) {
    if (standardizedPath(kitRoot) == standardizedPath(current.kitRoot))
        return current.projectsDir();
    return kitRoot / "output" / "dizezov";
}

fs::path projectsBase(const fs::path& kitRoot) { return projectsBase(kitRoot, KitLocator::current()); }

fs::path resolveKitRoot() { return KitLocator::current().kitRoot; }

fs::path projectDir(const fs::path& kitRoot, std::string_view id) { return projectsBase(kitRoot) / std::string(id); }

Result<ProjectLoadResult> loadChecked(const fs::path& dir) { return loadChecked(dir, FileIO::system()); }

Result<ProjectLoadResult> loadChecked(const fs::path& dir, FileIO& io) {
    fs::path path = ProjectRepository::projectFile(dir);
    Result<std::string> bytes = readFileBytes(path);
    if (!bytes)
        return Error::notFound("ไม่พบไฟล์โปรเจกต์ " + path.string());
    auto issues = std::make_shared<DecodeIssues>();
    Result<RedivProjectFile> file = decodeJSONText<RedivProjectFile>(*bytes, JSONDecoder(issues));
    ProjectDate now = projectNow();
    if (!file) {
        std::optional<fs::path> copy =
            ProjectCopies::keepUnreadableCopy(path, *bytes, nullptr, {}, now, io);
        const std::string& reason = file.error().message;
        DevLog::log(DevLog::Level::error, "project", "อ่านไฟล์โปรเจกต์ไม่ได้",
                   path.string() + " · " + reason + (copy ? "\nสำเนาเดิม: " + copy->string() : ""));
        std::string message = "อ่านไฟล์โปรเจกต์ไม่ได้: " + reason;
        if (copy)
            message += " — เก็บสำเนาเดิมไว้ที่ " + copy->filename().string();
        return Error::invalidInput(message);
    }
    // Inset clips the AI parked outside the picture come back onto it; the
    // repaired timeline is what the caller gets, nothing is written here.
    if (file->timeline) {
        const std::size_t moved = InsetPlacement::pullInsetsOntoCanvas(*file->timeline);
        if (moved > 0)
            DevLog::log(DevLog::Level::info, "project",
                        "ดึงภาพแทรกที่อยู่นอกจอกลับเข้าจอ " + std::to_string(moved) + " คลิป", path.string());
    }
    ProjectLoadResult result{std::move(*file), std::move(issues->messages), std::nullopt};
    if (result.issues.empty())
        return result;
    result.backup = ProjectCopies::keepUnreadableCopy(path, *bytes, &result.issues, issuesOf, now, io);
    DevLog::log(DevLog::Level::warn, "project",
               "เปิดโปรเจกต์ได้ แต่อ่านบางส่วนไม่ได้ (" + std::to_string(result.issues.size()) + ")",
               path.string() + "\n" + joinLines(result.issues) +
                   (result.backup ? "\nสำเนาเดิม: " + result.backup->string() : ""));
    return result;
}

std::optional<RedivProjectFile> load(const fs::path& dir) {
    Result<ProjectLoadResult> loaded = loadChecked(dir);
    if (!loaded)
        return std::nullopt;
    return std::move(loaded->file);
}

void save(const RedivProjectFile& file, const fs::path& dir) {
    Result<void> saved = ProjectRepository::save(file, dir);
    if (!saved)
        std::fprintf(stderr, "Dizezov: could not save project.json — %s\n", saved.error().message.c_str());
}

RenameOutcome rename(const fs::path& dir, std::string_view name, ProjectDate now) {
    return rename(dir, name, now, FileIO::system());
}

RenameOutcome rename(const fs::path& dir, std::string_view name, ProjectDate now, FileIO& io) {
    std::string newName = std::string(UnicodeText::trimmed(name));
    if (newName.empty())
        return RenameOutcome::done;
    LockedProject::Opened opened = LockedProject::open(dir, "Dizezov rename");
    if (opened.status == LockedProject::Status::locked)
        return RenameOutcome::locked;
    if (opened.status == LockedProject::Status::failed)
        return RenameOutcome::done;
    LockedProject& project = *opened.project;
    project.file().name = newName;
    project.file().updatedAt = now;
    Result<void> saved = project.save(io);
    project.release();
    if (!saved) {
        std::fprintf(stderr, "Dizezov: could not save project.json — %s\n", saved.error().message.c_str());
        return RenameOutcome::saveFailed;
    }
    return RenameOutcome::done;
}

std::vector<RecentProject> recents(const fs::path& projectsDir, std::size_t limit) {
    std::vector<RecentProject> out;
    std::error_code ec;
    for (fs::directory_iterator it(projectsDir, ec), end; !ec && it != end; it.increment(ec)) {
        Result<ProjectLoadResult> loaded = loadChecked(it->path());
        if (!loaded)
            continue;
        out.push_back({it->path().filename().string(), std::move(loaded->file), it->path()});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const RecentProject& a, const RecentProject& b) { return a.file.updatedAt > b.file.updatedAt; });
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

std::vector<RecentProject> recentsOfKit(const fs::path& kitRoot, std::size_t limit) {
    return recents(projectsBase(kitRoot), limit);
}

std::string newProjectID(ProjectDate now) { return ProjectID::newID(now); }
std::string projectID(const std::vector<std::string>& clipPaths) { return ProjectID::forClips(clipPaths); }
std::string fileStampOf(ProjectDate date) { return fileStamp(date); }
std::string defaultProjectName(ProjectDate now) { return "โปรเจกต์ " + ThaiDates::dayMonthTime(now); }

int borrowCachedTranscripts(const fs::path& projectsDir, const std::vector<std::string>& clips, const fs::path& into) {
    fs::path source = projectsDir / projectID(clips) / "analyze" / "transcripts";
    fs::path target = into / "analyze" / "transcripts";
    if (source.lexically_normal() == target.lexically_normal())
        return 0;
    std::error_code ec;
    fs::create_directories(target, ec);
    int copied = 0;
    for (const std::string& clip : clips) {
        std::string name = fs::path(clip).stem().string() + ".json";
        if (!fs::exists(source / name, ec) || fs::exists(target / name, ec))
            continue;
        // copy_file without overwrite fails when the file appeared meanwhile.
        if (fs::copy_file(source / name, target / name, fs::copy_options::none, ec) && !ec)
            ++copied;
    }
    return copied;
}

int borrowCachedTranscriptsOfKit(const fs::path& kitRoot, const std::vector<std::string>& clips, const fs::path& into) {
    return borrowCachedTranscripts(projectsBase(kitRoot), clips, into);
}

int cachedTranscriptCount(const fs::path& dir, const std::vector<std::string>& clips) {
    int count = 0;
    for (const std::string& clip : clips) {
        Result<std::string> bytes =
            readFileBytes(dir / "analyze" / "transcripts" / (fs::path(clip).stem().string() + ".json"));
        if (!bytes)
            continue;
        Result<JSONValue> json = parseJSON(*bytes);
        if (!json || !json->isObject())
            continue;
        const JSONValue* words = json->find("words");
        if (words != nullptr && words->isArray() && !words->asArray().empty())
            ++count;
    }
    return count;
}

fs::path contextFile(const fs::path& dir) { return dir / "analyze" / "context.json"; }
fs::path clipWords(const fs::path& dir, std::string_view clip) {
    return dir / "work" / "words" / (std::string(clip) + ".json");
}
fs::path timelineWords(const fs::path& dir) { return dir / "cut" / "words" / "timeline.json"; }
fs::path cutWords(const fs::path& dir) { return dir / "cut" / "words" / "final.json"; }
fs::path cutEDL(const fs::path& dir) { return dir / "cut" / "edl.json"; }
fs::path cutMusic(const fs::path& dir) { return dir / "cut" / "music.json"; }
fs::path cutVoice(const fs::path& dir) { return dir / "cut" / "voice-audio.json"; }
fs::path cutEffects(const fs::path& dir) { return dir / "cut" / "effects.json"; }
fs::path cutBroll(const fs::path& dir) { return dir / "cut" / "broll.json"; }
fs::path cutTitles(const fs::path& dir) { return dir / "cut" / "titles.json"; }
fs::path cutTransitions(const fs::path& dir) { return dir / "cut" / "transitions.json"; }
fs::path cutMotion(const fs::path& dir) { return dir / "cut" / "motion.json"; }
fs::path cutPanel(const fs::path& dir) { return dir / "cut" / "panel.json"; }
fs::path panelAssets(const fs::path& dir) { return dir / "panel-assets"; }
fs::path brollJSON(const fs::path& dir) { return dir / "broll-suggestions.json"; }
fs::path brollNote(const fs::path& dir) { return dir / "broll-note.txt"; }
fs::path finalVideo(const fs::path& dir) { return dir / "final.mp4"; }
fs::path posterFile(const fs::path& dir) { return dir / "cache" / "poster.jpg"; }

} // namespace rediv::ProjectStore
