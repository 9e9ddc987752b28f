#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "base/result.h"
#include "media/export_preset.h"
#include "platform/host_platform.h"

namespace rediv {

struct TimelineDocument;

// A refused output path of an export job; the message is Thai · English.
struct ExportPathRefusal {
    std::string message;
    explicit ExportPathRefusal(std::string text) : message(std::move(text)) {}
    friend bool operator==(const ExportPathRefusal&, const ExportPathRefusal&) = default;
};

// Where outside clients' exports may write, what happens to a file already
// there, and where an export goes when the client names no path. Windows path
// rules apply on a Windows host only (the flag makes them testable here).
namespace ExportJobPaths {

inline bool windowsHost() { return HostPlatforms::current() == HostPlatform::windows; }

// "~" expanded, absolute, ending .mp4/.mov/.m4v (any case), not a link, not a folder.
std::variant<std::filesystem::path, ExportPathRefusal> mcpOutputPath(const std::string& text,
                                                                     bool windows = windowsHost());

using Trash = std::function<Result<void>(const std::filesystem::path&)>;
// The refusal, or nothing when `url` may be written. A source of the project
// is refused first; an existing file is set aside only with `overwrite`.
std::optional<std::string> makeRoom(const std::filesystem::path& url, std::optional<bool> overwrite,
                                    const std::function<bool(const std::filesystem::path&)>& readsMedia,
                                    const Trash& trash = {});

// Moves the file to its set-aside name in its own folder, never over a file.
Result<void> trashOrSetAside(const std::filesystem::path& url);
// "NAME (เดิม yyyyMMdd-HHmmss).EXT" in local time.
std::filesystem::path setAsideURL(const std::filesystem::path& url, std::chrono::system_clock::time_point now);

// The document reads `url` as a clip, a clip's sound or an overlay picture
// (links resolved; case and slashes ignored under Windows rules).
bool readsMedia(const TimelineDocument& document, const std::filesystem::path& url, bool windows = windowsHost());

// PROJECT/exports/NAME-yyyyMMdd-HHmmss.EXT with "/", ":" and "\" of the name as "-".
std::filesystem::path defaultDestination(const std::filesystem::path& projectDir, const std::string& name,
                                         const std::string& fileExtension,
                                         std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// The preset of an id (exact match), or the suggested one of the document's shape without an id.
std::optional<RedivExportPreset> preset(const std::optional<std::string>& id, const TimelineDocument& document);

// yyyyMMdd-HHmmss in the machine's local time.
std::string stamp(std::chrono::system_clock::time_point now);

} // namespace ExportJobPaths
} // namespace rediv
