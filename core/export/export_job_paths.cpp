#include "export/export_job_paths.h"

#include <ctime>

#include "base/text_case.h"
#include "export/export_paths.h"
#include "platform/file_replace.h"
#include "platform/file_util.h"
#include "platform/home_directory.h"
#include "runtime/process_runner.h"
#include "timeline/timeline_document.h"

namespace rediv::ExportJobPaths {

namespace {

std::string normalForm(const std::string& path, bool windows) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::path(path), error);
    std::string text = error ? std::filesystem::path(path).lexically_normal().string() : resolved.string();
    if (!windows)
        return text;
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return asciiLowercased(text);
}

} // namespace

std::string stamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

std::variant<std::filesystem::path, ExportPathRefusal> mcpOutputPath(const std::string& text, bool windows) {
    std::string expanded = text;
    if (expanded == "~" || expanded.starts_with("~/"))
        expanded = homeDirectory().string() + expanded.substr(1);
    if (!ProcessRunner::isAbsolutePath(expanded, windows))
        return ExportPathRefusal("output_path must be absolute");
    const std::filesystem::path url = std::filesystem::path(expanded).lexically_normal();
    std::string extension = asciiLowercased(url.extension().string());
    if (extension != ".mp4" && extension != ".mov" && extension != ".m4v")
        return ExportPathRefusal("output_path ต้องลงท้าย .mp4 / .mov / .m4v · output_path must end in .mp4, .mov or .m4v");
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(url, error)))
        return ExportPathRefusal("output_path เป็นลิงก์ — ไม่เขียนผ่านลิงก์ · output_path is a symbolic link; refused");
    if (isDirectory(url))
        return ExportPathRefusal("output_path เป็นโฟลเดอร์ · output_path is a folder");
    return url;
}

std::optional<std::string> makeRoom(const std::filesystem::path& url, std::optional<bool> overwrite,
                                    const std::function<bool(const std::filesystem::path&)>& readsMedia,
                                    const Trash& trash) {
    if (readsMedia && readsMedia(url))
        return "output_path เป็นไฟล์คลิปที่โปรเจกต์ใช้อยู่ — ส่งออกทับไม่ได้ · output_path is a source file of this project; refused";
    if (!pathExistsOrIsLink(url))
        return std::nullopt;
    if (!overwrite.value_or(false))
        return "มีไฟล์ " + url.string() + " อยู่แล้ว — ส่ง overwrite: true ถ้าจะเขียนทับ · file exists; pass overwrite: true";
    const Result<void> moved = trash ? trash(url) : trashOrSetAside(url);
    if (!moved)
        return "ย้ายไฟล์เดิมไปถังขยะไม่ได้ จึงไม่เขียนทับ · could not move the existing file to the Trash; refused (" +
               moved.error().message + ")";
    return std::nullopt;
}

std::filesystem::path setAsideURL(const std::filesystem::path& url, std::chrono::system_clock::time_point now) {
    return url.parent_path() / (url.stem().string() + " (เดิม " + stamp(now) + ")" + url.extension().string());
}

Result<void> trashOrSetAside(const std::filesystem::path& url) {
    // Never over an existing file: two set-asides within one second fail.
    return mvNoReplace(setAsideURL(url, std::chrono::system_clock::now()), url);
}

bool readsMedia(const TimelineDocument& document, const std::filesystem::path& url, bool windows) {
    const std::string target = normalForm(url.string(), windows);
    const auto same = [&](const std::string& sourceURL) {
        return normalForm(FFmpegExport::sourcePath(sourceURL), windows) == target;
    };
    for (const TimelineTrack& track : document.tracks)
        for (const TimelineSegment& segment : track.segments)
            if (same(segment.sourceURL) || (segment.soundFile && same(*segment.soundFile)))
                return true;
    for (const OverlayItem& item : document.overlays)
        if (item.imageURL && same(*item.imageURL))
            return true;
    return false;
}

std::filesystem::path defaultDestination(const std::filesystem::path& projectDir, const std::string& name,
                                         const std::string& fileExtension, std::chrono::system_clock::time_point now) {
    std::string safe = name;
    for (char& c : safe)
        if (c == '/' || c == ':' || c == '\\')
            c = '-';
    return projectDir / "exports" / (safe + "-" + stamp(now) + "." + fileExtension);
}

std::optional<RedivExportPreset> preset(const std::optional<std::string>& id, const TimelineDocument& document) {
    if (id && !id->empty()) {
        for (const RedivExportPreset& candidate : RedivExportPreset::all())
            if (candidate.id == *id)
                return candidate;
        return std::nullopt;
    }
    const double width = document.renderSize.width;
    const double height = document.renderSize.height;
    const RedivAspect aspect = std::abs(width - height) < 1.0 ? RedivAspect::square
                               : width > height               ? RedivAspect::wide
                                                              : RedivAspect::vertical;
    return RedivExportPreset::suggested(aspect);
}

} // namespace rediv::ExportJobPaths
