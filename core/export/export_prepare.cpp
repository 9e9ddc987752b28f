#include "export/export_prepare.h"

#include "export/export_paths.h"
#include "media/media_info.h"
#include "media/preview_proxy.h"
#include "runtime/runtime_path.h"
#include "timeline/timeline_document.h"

namespace rediv::FFmpegExport {

namespace {

// Only a local file named by an absolute path counts as present: another
// scheme or a relative path never reaches FFmpeg.
bool exists(const std::string& path) {
    std::error_code error;
    return path.starts_with("/") && std::filesystem::exists(path, error);
}

bool untaggedSpace(const std::string& space) {
    return space.empty() || space == "unknown" || space == "unspecified";
}

} // namespace

Result<Prepared> prepare(const TimelineDocument& document, bool allowMissing, const std::filesystem::path& project,
                         const PrepareSources& sources) {
    Prepared prepared;
    const std::optional<std::string> ffprobe = sources.ffprobe ? sources.ffprobe : RuntimePath::which("ffprobe");

    std::set<std::string> paths;
    for (const TimelineTrack& track : document.tracks)
        for (const TimelineSegment& segment : track.segments)
            if (!segment.isGapClip())
                paths.insert(sourcePath(segment.sourceURL));
    for (const std::string& path : paths) {
        if (exists(path))
            continue;
        if (!allowMissing)
            return Error::notFound("ไม่พบไฟล์ต้นฉบับ: " + path);
        prepared.missing.insert(path);
    }
    // A missing voice recording never stops an export; it is only reported.
    for (const auto& [clip, voice] : document.voiceAudio) {
        const std::string path = sourcePath(voice);
        if (allowMissing && !exists(path))
            prepared.missing.insert(path);
    }

    for (const std::string& path : paths) {
        if (prepared.missing.contains(path))
            continue;
        const std::optional<double> seconds =
            sources.duration ? sources.duration(path) : MediaInfo::duration(path);
        if (seconds)
            prepared.durations[path] = *seconds;
        if (!ffprobe)
            continue;
        const std::optional<ColorTags> tags =
            sources.colorTags ? sources.colorTags(path, *ffprobe) : colorTags(path, *ffprobe);
        if (!tags)
            continue;
        if (PreviewProxy::isHDR(tags->transfer))
            prepared.transfers[path] = tags->transfer;
        if (untaggedSpace(tags->space) && !isStill(path))
            prepared.untagged.insert(path);
    }

    const std::filesystem::path cache = project / "cache";
    if (sources.mattes)
        prepared.mattes = sources.mattes(document, cache);
    if (sources.stabilized)
        prepared.stabilized = sources.stabilized(document, cache);
    if (sources.silent)
        prepared.silent = sources.silent(document, ffprobe);
    return prepared;
}

} // namespace rediv::FFmpegExport
