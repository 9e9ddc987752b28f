#include <cerrno>
#include <set>

#include "base/json_value.h"
#include "base/unicode_text.h"
#include "platform/atomic_file.h"
#include "platform/file_replace.h"
#include "platform/file_util.h"
#include "project/project_repository.h"
#include "project/project_store.h"
#include "prompts/liked_examples.h"
#include "timeline/timeline_json.h"

namespace rediv::LikedExamples {

namespace fs = std::filesystem;

namespace {

std::string trimmedText(const std::string& text) { return std::string(UnicodeText::trimmed(text)); }

template <typename T> Result<std::string> encoded(const T& value) {
    return writeJSON(JSONCoding<T>::encode(value), {.pretty = true});
}

Result<void> writeText(const fs::path& folder, std::string_view name, const Result<std::string>& text) {
    if (!text)
        return text.error();
    return writeFileAtomically(folder / std::string(name), *text);
}

LikedExample recordOf(const LikedExampleSnapshot& snapshot, std::chrono::sys_seconds createdAt) {
    LikedExample record;
    record.id = UUID::random();
    record.name = trimmedText(snapshot.name);
    if (record.name.empty())
        record.name = "ตัวอย่างที่ชอบ";
    record.style = std::string(slug(snapshot.style));
    record.why = trimmedText(snapshot.why);
    record.tags = cleanTags(snapshot.tags);
    record.createdAt = createdAt;
    record.sourceProjectID = snapshot.sourceProjectID;
    record.sourceProjectName = snapshot.sourceProjectName;
    if (snapshot.variant) {
        record.sourceVariantID = snapshot.variant->id;
        record.sourceVariantTitle = snapshot.variant->title;
    }
    record.durationSeconds = snapshot.document.duration();
    record.aspect = std::string(rawValue(snapshot.recipe.aspect));
    record.renderWidth = snapshot.document.renderSize.width;
    record.renderHeight = snapshot.document.renderSize.height;
    record.counts = LikedExample::Counts::of(snapshot.document);
    record.mediaPaths = mediaPaths(snapshot.document);
    return record;
}

// Steps of a save that write into the work folder, in their order.
Result<void> writeExample(const LikedExampleSnapshot& snapshot, const LikedExample& record, const fs::path& work) {
    if (Result<void> written = writeFileAtomically(work / std::string(exampleName), record.encode()); !written)
        return written;
    if (Result<void> written = writeText(work, timelineName, encoded(snapshot.document)); !written)
        return written;
    if (Result<void> written = writeText(work, recipeName, encoded(snapshot.recipe)); !written)
        return written;
    if (snapshot.variant) {
        ClipVariant variant = *snapshot.variant;
        variant.edited.reset();
        if (Result<void> written = writeText(work, variantName, encoded(variant)); !written)
            return written;
    }
    if (snapshot.mode) {
        JSONValue meta = JSONValue::object();
        meta["mode"] = std::string(redivModeID(*snapshot.mode));
        if (Result<void> written = writeText(work, projectMetaName, writeJSON(meta, {.pretty = true})); !written)
            return written;
    }
    if (Result<void> written = writeFileAtomically(work / std::string(briefName), snapshot.brief); !written)
        return written;
    if (snapshot.poster && isRegularFile(*snapshot.poster)) {
        std::error_code ignored; // a poster that cannot be copied is left out
        fs::copy_file(*snapshot.poster, work / std::string(posterName), ignored);
    }
    return {};
}

} // namespace

Result<StoredExample> save(const LikedExampleSnapshot& snapshot, const fs::path& folder,
                           std::chrono::system_clock::time_point now) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return Error::fromErrno("create folder", folder.string(), ec.value());
    const LikedExample record = recordOf(snapshot, std::chrono::floor<std::chrono::seconds>(now));
    const fs::path work = folder / (".partial-" + record.id.uuidString());
    const fs::path target = folder / record.id.uuidString();
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);
    if (ec)
        return Error::fromErrno("create folder", work.string(), ec.value());
    Result<void> done = writeExample(snapshot, record, work);
    if (done)
        done = mvNoReplace(target, work);
    if (!done) {
        fs::remove_all(work, ec);
        return done.error();
    }
    return StoredExample{record, target};
}

namespace {

// Every source of the main and alternate tracks, once, in first-use order.
std::vector<std::string> clipPathsOf(const TimelineDocument& document) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const TimelineTrack& track : document.tracks) {
        if (track.kind != TrackKind::primaryVideo && track.kind != TrackKind::alternate)
            continue;
        for (const TimelineSegment& segment : track.segments) {
            std::string path = mediaPath(segment.sourceURL);
            if (!path.empty() && seen.insert(path).second)
                out.push_back(std::move(path));
        }
    }
    return out;
}

// A new folder for the project: an id that happens to name an existing
// project is never reused, so nobody's project is written over.
Result<std::pair<std::string, fs::path>> newProjectFolder(const fs::path& base, ProjectDate now) {
    std::error_code ec;
    fs::create_directories(base, ec);
    if (ec)
        return Error::fromErrno("create folder", base.string(), ec.value());
    for (int attempt = 0;; ++attempt) {
        std::string id = ProjectStore::newProjectID(now);
        const fs::path dir = base / id;
        if (fs::create_directory(dir, ec))
            return std::pair{std::move(id), dir};
        if (ec || attempt == 16)
            return Error::fromErrno("create folder", dir.string(), ec ? ec.value() : EEXIST);
    }
}

} // namespace

Result<fs::path> makeProject(const StoredExample& stored, const fs::path& kitRoot,
                             const std::optional<std::string>& name, std::chrono::system_clock::time_point now) {
    std::optional<TimelineDocument> document = timeline(stored);
    if (!document)
        return Error::invalidInput("ไฟล์เสียหาย อ่านไม่ได้: " + (stored.folder / std::string(timelineName)).string());
    const ProjectDate date = std::chrono::floor<std::chrono::seconds>(now);
    Result<std::pair<std::string, fs::path>> folder =
        newProjectFolder(ProjectStore::projectsBase(kitRoot, KitLocator::current()), date);
    if (!folder)
        return folder.error();
    RedivProjectFile file;
    file.version = 1;
    file.clipPaths = clipPathsOf(*document);
    file.recipe = recipe(stored).value_or(EditRecipe::defaults());
    file.lastPhase = "done";
    file.updatedAt = date;
    file.timeline = std::move(*document);
    file.name = name ? *name : stored.example.name + " (จากตัวอย่าง)";
    file.mode = mode(stored).value_or(RedivMode::aiFull);
    file.createdAt = date;
    file.timelineSource = "example";
    const fs::path dir = folder->second;
    if (Result<void> saved = ProjectRepository::save(file, dir); !saved)
        return saved.error();
    if (std::optional<fs::path> poster = stored.posterURL()) {
        std::error_code ignored;
        fs::create_directories(dir / "cache", ignored);
        fs::copy_file(*poster, dir / "cache" / std::string(posterName), ignored);
    }
    return dir;
}

} // namespace rediv::LikedExamples
