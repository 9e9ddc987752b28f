#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_platform.h"
#include "base/result.h"
#include "project/project_date.h"

namespace rediv {

// Duplicate and re-cut: a new project with the clips, recipe and analysis of
// an analysed one, but no cut, its absolute paths rewritten to the new
// folder, and a "recut-source.json" naming the source. The source is only read.
namespace ProjectDuplicate {

inline constexpr std::string_view markerName = "recut-source.json";

struct RunResult {
    std::filesystem::path dir;
    std::string name;
    std::int64_t copiedFiles = 0;
    std::int64_t logicalBytes = 0;
    std::vector<std::string> rewritten; // "/"-separated, relative to the new folder, sorted
    std::int64_t rewrittenBytes = 0;
};

struct Marker {
    std::string sourceID;
    std::string sourceName;
    std::string sourceDir;
    ProjectDate createdAt{};
    std::int64_t copiedFiles = 0;
    std::int64_t rewrittenFiles = 0;

    friend bool operator==(const Marker&, const Marker&) = default;
};

// Failures carry the user's text as their message:
//   InvalidInput "อ่านโปรเจกต์ต้นทางไม่ได้: <reason>"
//   Io           "คัดลอกไฟล์ไม่สำเร็จ: <reason> — ไม่ได้แตะโปรเจกต์เดิม"
//   NotFound     "โปรเจกต์นี้ยังไม่มีผลวิเคราะห์ — วิเคราะห์ก่อน แล้วค่อยทำสำเนาไปตัดใหม่"
// The new folder is created exclusively; on a failure it (and only it) is
// removed again, so a failed run leaves nothing behind and never touches a
// folder it did not make.
Result<RunResult> run(const std::filesystem::path& source, const std::filesystem::path& projectsBase,
                      ProjectDate now = projectNow(),
                      const std::optional<std::vector<std::string>>& existingNames = std::nullopt);

std::string recutName(std::string_view name, const std::vector<std::string>& existing);
std::string stripSuffix(std::string_view name);
std::optional<std::int64_t> recutNumber(std::string_view name);
bool isCopied(std::string_view relativePath, const std::set<std::string>& clipNames);
std::string rewritePaths(std::string text, std::string_view oldID, const std::vector<std::string>& oldDirs,
                         const std::string& newDir);
std::vector<std::string> pathForms(const std::string& path);
std::set<std::string> discoverDirs(std::string_view text, std::string_view id, HostPlatform platform);
std::filesystem::path markerURL(const std::filesystem::path& dir);
std::optional<Marker> readMarker(const std::filesystem::path& dir);

} // namespace ProjectDuplicate

} // namespace rediv
