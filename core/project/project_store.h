#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/kit_locator.h"
#include "base/result.h"
#include "project/project_date.h"
#include "project/project_repository.h"
#include "project/rediv_project_file.h"

namespace rediv {

class FileIO;

// A project opened tolerantly: the record, every issue line, and the byte
// copy of project.json kept because of the issues.
struct ProjectLoadResult {
    RedivProjectFile file;
    std::vector<std::string> issues;
    std::optional<std::filesystem::path> backup;
};

// What renaming a project came to.
enum class RenameOutcome { done, locked, saveFailed };

// Opening, saving and naming project folders.
namespace ProjectStore {

// Where the projects of a kit live: for the current kit the data root's
// "projects" (data-root layout) or "dizezov" (kit-output layout); for any
// other kit root its "output/dizezov".
std::filesystem::path projectsBase(const std::filesystem::path& kitRoot, const RedivPaths& current);
std::filesystem::path projectsBase(const std::filesystem::path& kitRoot);
std::filesystem::path resolveKitRoot();
std::filesystem::path projectDir(const std::filesystem::path& kitRoot, std::string_view id);

// Reads dir/project.json collecting every issue and keeps a byte copy
// ("project.json.unreadable-<stamp>") of a file read only in part or not at
// all. Fails with NotFound "ไม่พบไฟล์โปรเจกต์ <path>" when the bytes cannot
// be read, or with InvalidInput "อ่านไฟล์โปรเจกต์ไม่ได้: <reason>" (and
// " — เก็บสำเนาเดิมไว้ที่ <copy name>") when they are not a project.
Result<ProjectLoadResult> loadChecked(const std::filesystem::path& dir);
// The same, writing the kept copy through `io`.
Result<ProjectLoadResult> loadChecked(const std::filesystem::path& dir, FileIO& io);
// loadChecked without the failure (copies and log lines still happen).
std::optional<RedivProjectFile> load(const std::filesystem::path& dir);
// ProjectRepository::save, reporting a failure only on standard error.
void save(const RedivProjectFile& file, const std::filesystem::path& dir);

// Sets the trimmed name and `updatedAt` under the project lock (one attempt,
// owner "Dizezov rename"). A blank name or an unreadable project changes
// nothing and counts as done; a failed save is its own outcome.
RenameOutcome rename(const std::filesystem::path& dir, std::string_view name, ProjectDate now = projectNow());
RenameOutcome rename(const std::filesystem::path& dir, std::string_view name, ProjectDate now, FileIO& io);

// Every readable project of the folder (hidden entries included), newest first.
std::vector<RecentProject> recents(const std::filesystem::path& projectsDir, std::size_t limit = 200);
// The same for the projects of a kit root.
std::vector<RecentProject> recentsOfKit(const std::filesystem::path& kitRoot, std::size_t limit = 200);

std::string newProjectID(ProjectDate now = projectNow());
std::string projectID(const std::vector<std::string>& clipPaths);
std::string fileStampOf(ProjectDate date = projectNow());
// "โปรเจกต์ " and the date as "d MMM HH:mm" in Thai with Gregorian days.
std::string defaultProjectName(ProjectDate now = projectNow());

// Copies analyze/transcripts/<clip>.json from the project that the same clips
// would be filed under into `into`, never replacing a file; gives the count.
int borrowCachedTranscripts(const std::filesystem::path& projectsDir, const std::vector<std::string>& clips,
                            const std::filesystem::path& into);
// The same, borrowing among the projects of a kit root.
int borrowCachedTranscriptsOfKit(const std::filesystem::path& kitRoot, const std::vector<std::string>& clips,
                                 const std::filesystem::path& into);
// Clips whose analyze/transcripts/<clip>.json holds a non-empty "words" list.
int cachedTranscriptCount(const std::filesystem::path& dir, const std::vector<std::string>& clips);

// Work files inside a project folder (paths only; nothing is created).
std::filesystem::path contextFile(const std::filesystem::path& dir);
std::filesystem::path clipWords(const std::filesystem::path& dir, std::string_view clip);
std::filesystem::path timelineWords(const std::filesystem::path& dir);
std::filesystem::path cutWords(const std::filesystem::path& dir);
std::filesystem::path cutEDL(const std::filesystem::path& dir);
std::filesystem::path cutMusic(const std::filesystem::path& dir);
std::filesystem::path cutVoice(const std::filesystem::path& dir);
std::filesystem::path cutEffects(const std::filesystem::path& dir);
std::filesystem::path cutBroll(const std::filesystem::path& dir);
std::filesystem::path cutTitles(const std::filesystem::path& dir);
std::filesystem::path cutTransitions(const std::filesystem::path& dir);
std::filesystem::path cutMotion(const std::filesystem::path& dir);
std::filesystem::path cutPanel(const std::filesystem::path& dir);
std::filesystem::path panelAssets(const std::filesystem::path& dir);
std::filesystem::path brollJSON(const std::filesystem::path& dir);
std::filesystem::path brollNote(const std::filesystem::path& dir);
std::filesystem::path finalVideo(const std::filesystem::path& dir);
std::filesystem::path posterFile(const std::filesystem::path& dir);

} // namespace ProjectStore

} // namespace rediv
