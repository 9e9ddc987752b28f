#include "mcp/project_read_tools.h"

#include <algorithm>
#include <cmath>

#include "base/text_case.h"
#include "base/unicode_text.h"
#include "project/project_header.h"
#include "project/project_id.h"
#include "project/project_repository.h"
#include "project/variant_store.h"
#include "timeline/timeline_document.h"

namespace rediv::ProjectReadTools {
namespace {

bool pathExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

void putMilliseconds(MCPJSON& object, std::string_view key, double seconds) {
    if (std::optional<std::int64_t> ms = milliseconds(seconds))
        object[key] = *ms;
}

std::string modeText(const std::optional<RedivMode>& mode) {
    return std::string(mode ? redivModeID(*mode) : redivModeID(RedivMode::aiFull));
}

// The placed overlays of a kind (not cut away).
std::size_t placedOverlayCount(const TimelineDocument& document, OverlayKind kind) {
    std::size_t count = 0;
    for (const OverlayItem& item : document.overlays) {
        if (item.kind == kind && !item.isCutAway())
            ++count;
    }
    return count;
}

MCPJSON coverSummary(const std::optional<ProjectCover>& cover) {
    MCPJSON out = MCPJSON::object();
    if (cover && cover->isImage()) {
        out["kind"] = "image";
        out["path"] = cover->relativePath;
    } else if (cover) {
        out["kind"] = "frame";
        putMilliseconds(out, "timeMs", cover->time);
    } else {
        out["kind"] = "auto";
    }
    return out;
}

MCPJSON timelineSummary(const TimelineDocument& document) {
    MCPJSON out = MCPJSON::object();
    putMilliseconds(out, "durationMs", document.duration());
    MCPJSON tracks = MCPJSON::array();
    for (const TimelineTrack& track : document.tracks) {
        MCPJSON entry = MCPJSON::object();
        entry["kind"] = std::string(rawValue(track.kind));
        entry["segments"] = track.segments.size();
        tracks.push(std::move(entry));
    }
    out["tracks"] = std::move(tracks);
    out["captions"] = placedOverlayCount(document, OverlayKind::caption);
    out["titles"] = placedOverlayCount(document, OverlayKind::text);
    out["images"] = placedOverlayCount(document, OverlayKind::image);
    out["markers"] = document.markers.size();
    out["effects"] = document.effects.size();
    const auto whole = [](double v) {
        return std::isfinite(v) && std::fabs(v) < 9e15 ? std::to_string(static_cast<long long>(v)) : std::string("0");
    };
    out["renderSize"] = whole(document.renderSize.width) + "x" + whole(document.renderSize.height);
    out["frameRate"] = document.frameRate;
    out["cover"] = coverSummary(document.cover);
    return out;
}

MCPJSON variantsSummary(const RedivProjectFile& file) {
    MCPJSON list = MCPJSON::array();
    if (!file.variants)
        return list;
    const std::optional<std::size_t> open = VariantStore::openIndex(file);
    for (std::size_t i = 0; i < file.variants->size(); ++i) {
        const ClipVariant& variant = (*file.variants)[i];
        MCPJSON entry = MCPJSON::object();
        entry["id"] = variant.id.uuidString();
        entry["title"] = variant.title;
        entry["angle"] = variant.angle;
        entry["picks"] = variant.picks.size();
        entry["edited"] = variant.handEdited;
        entry["open"] = open == i;
        if (variant.exportedPath)
            entry["exportedPath"] = *variant.exportedPath;
        list.push(std::move(entry));
    }
    return list;
}

} // namespace

std::optional<std::int64_t> milliseconds(double seconds) {
    const double ms = std::round(seconds * 1000);
    if (!std::isfinite(ms) || std::fabs(ms) >= 9.2e18)
        return std::nullopt;
    return static_cast<std::int64_t>(ms);
}

std::variant<ReadOnlyProject, std::string> readProject(const std::filesystem::path& projectsDir, std::string_view id) {
    // A valid id without control characters that resolves to a direct child
    // of the projects folder (a link leading elsewhere is refused).
    Result<std::filesystem::path> checked = ProjectID::resolve(projectsDir, id);
    if (!checked)
        return "project_id ไม่ถูกต้อง: " + std::string(id);
    const std::filesystem::path dir = *checked;
    if (!pathExists(ProjectRepository::projectFile(dir)))
        return "ไม่พบโปรเจกต์ " + std::string(id) + " ใน " + projectsDir.string() + " — ดู id ที่มีด้วย list_projects";
    Result<PeekedProject> peeked = ProjectRepository::peek(dir);
    if (!peeked)
        return peeked.error().message;
    return ReadOnlyProject{std::string(id), dir, std::move(peeked->file), std::move(peeked->issues)};
}

MCPJSON summary(const ProjectHeader& header) {
    MCPJSON out = MCPJSON::object();
    out["id"] = header.id;
    out["name"] = header.name.value_or(header.id);
    out["mode"] = modeText(header.mode);
    out["updatedAt"] = isoDateText(header.updatedAt);
    out["lastPhase"] = header.lastPhase;
    out["clipCount"] = header.clipCount;
    out["hasTimeline"] = header.timelineDuration.has_value();
    out["dir"] = header.dir.string();
    if (header.timelineDuration)
        putMilliseconds(out, "durationMs", *header.timelineDuration);
    if (header.timelineSource)
        out["timelineSource"] = *header.timelineSource;
    const ProjectStatus status = header.status();
    out["status"] = std::string(projectStatusRawValue(status));
    out["statusLabel"] = std::string(projectStatusLabel(status));
    out["statusNext"] = std::string(projectStatusNext(status));
    if (header.firstClip)
        out["firstClip"] = *header.firstClip;
    return out;
}

MCPJSON summary(const ReadOnlyProject& project) {
    const RedivProjectFile& file = project.file;
    MCPJSON out = MCPJSON::object();
    out["id"] = project.id;
    out["name"] = file.name.value_or(project.id);
    out["mode"] = modeText(file.mode);
    out["updatedAt"] = isoDateText(file.updatedAt);
    out["lastPhase"] = file.lastPhase;
    out["clipCount"] = file.clipPaths.size();
    out["dir"] = project.dir.string();
    if (file.timelineSource)
        out["timelineSource"] = *file.timelineSource;
    out["hasTimeline"] = file.timeline.has_value();
    if (file.timeline)
        putMilliseconds(out, "durationMs", file.timeline->duration());
    return out;
}

MCPJSON listProjects(const std::filesystem::path& projectsDir, std::int64_t limit,
                     const std::optional<std::string>& query) {
    std::vector<ProjectHeader> headers =
        ProjectStore::recentHeaders(projectsDir, std::numeric_limits<std::size_t>::max(), true);
    const std::string needle = query ? caseFolded(UnicodeText::trimmed(*query)) : std::string();
    if (!needle.empty()) {
        std::erase_if(headers, [&](const ProjectHeader& header) {
            return caseFolded(header.name.value_or("")).find(needle) == std::string::npos &&
                   caseFolded(header.id).find(needle) == std::string::npos;
        });
    }
    MCPJSON projects = MCPJSON::array();
    for (std::size_t i = 0; i < headers.size() && static_cast<std::int64_t>(i) < limit; ++i)
        projects.push(summary(headers[i]));
    MCPJSON out = MCPJSON::object();
    out["projectsDir"] = projectsDir.string();
    out["total"] = headers.size();
    out["projects"] = std::move(projects);
    return out;
}

MCPJSON getProject(const ReadOnlyProject& project) {
    const RedivProjectFile& file = project.file;
    MCPJSON out = summary(project);
    MCPJSON clips = MCPJSON::array();
    for (const std::string& path : file.clipPaths) {
        MCPJSON clip = MCPJSON::object();
        clip["name"] = std::filesystem::path(path).stem().string();
        clip["path"] = path;
        clip["included"] = std::find(file.excludedPaths.begin(), file.excludedPaths.end(), path) == file.excludedPaths.end();
        clip["exists"] = pathExists(path);
        clips.push(std::move(clip));
    }
    out["clips"] = std::move(clips);
    out["recipe"] = MCPJSONOps::from(JSONCoding<EditRecipe>::encode(file.recipe));
    if (file.createdAt)
        out["createdAt"] = isoDateText(*file.createdAt);
    out["hasMainTimeline"] = file.mainTimeline.has_value();
    out["variants"] = variantsSummary(file);
    if (file.timeline)
        out["timeline"] = timelineSummary(*file.timeline);
    MCPJSON files = MCPJSON::object();
    const std::pair<const char*, const char*> kFiles[] = {
        {"context", "analyze/context.json"}, {"cutEDL", "cut/edl.json"},   {"cutWords", "cut/words/final.json"},
        {"timelineWords", "cut/words/timeline.json"}, {"cutTitles", "cut/titles.json"},
        {"cutBroll", "cut/broll.json"},      {"finalVideo", "final.mp4"}};
    for (const auto& [key, relative] : kFiles)
        files[key] = pathExists(project.dir / relative);
    out["files"] = std::move(files);
    MCPJSON transcripts = MCPJSON::array();
    for (const std::string& name : TranscriptTool::transcriptClips(project.dir))
        transcripts.push(name);
    out["transcriptClips"] = std::move(transcripts);
    if (!project.issues.empty()) {
        MCPJSON issues = MCPJSON::array();
        for (const std::string& issue : project.issues)
            issues.push(issue);
        out["decodeIssues"] = std::move(issues);
    }
    return out;
}

std::optional<std::vector<TranscriptTool::Caption>> timelineCaptions(const ReadOnlyProject& project) {
    if (!project.file.timeline)
        return std::nullopt;
    std::vector<TranscriptTool::Caption> captions;
    for (const OverlayItem& item : project.file.timeline->overlays) {
        if (item.kind == OverlayKind::caption && !item.isCutAway())
            captions.push_back({item.start, item.duration, item.text});
    }
    return captions;
}

} // namespace rediv::ProjectReadTools
