#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/project_date.h"
#include "project/rediv_mode.h"

namespace rediv {

// How far a project's work has come.
enum class ProjectStatus { empty, notAnalyzed, notCut, stopped, review, cut, exported };

std::string_view projectStatusRawValue(ProjectStatus status);
std::optional<ProjectStatus> projectStatusFromRawValue(std::string_view raw);
std::string_view projectStatusLabel(ProjectStatus status);
std::string_view projectStatusNext(ProjectStatus status);
bool projectStatusNeedsAction(ProjectStatus status);

// The project list's summary of one project, read from only the few keys it
// needs; everything else in project.json is skipped.
struct ProjectHeader {
    std::string id;
    std::filesystem::path dir;
    std::optional<std::string> name;
    ProjectDate updatedAt{};
    std::optional<RedivMode> mode;
    std::int64_t clipCount = 0;
    std::optional<std::string> firstClip;
    std::optional<double> timelineDuration;
    std::string lastPhase;
    std::optional<std::string> timelineSource;
    bool analyzed = false; // analyze/context.json exists
    bool exported = false; // final.mp4 exists

    static std::optional<ProjectHeader> read(const std::filesystem::path& dir);
    static std::optional<ProjectHeader> decode(std::string_view bytes, const std::filesystem::path& dir);

    bool hasCut() const;
    ProjectStatus status() const;

    friend bool operator==(const ProjectHeader&, const ProjectHeader&) = default;
};

namespace ProjectStore {

// The headers of the project folders in `projectsDir`, newest first, through
// a process-wide cache keyed by folder and invalidated by the modification
// time and size of project.json. With `skipAppFolders`, entries beginning
// with "_" or "." are left out.
std::vector<ProjectHeader> recentHeaders(const std::filesystem::path& projectsDir, std::size_t limit = 200,
                                         bool skipAppFolders = false);
// The same for the projects of a kit root, without skipping.
std::vector<ProjectHeader> recentHeadersOfKit(const std::filesystem::path& kitRoot, std::size_t limit = 200);

} // namespace ProjectStore

} // namespace rediv
