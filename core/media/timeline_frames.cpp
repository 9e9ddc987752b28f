#include "media/timeline_frames.h"

#include <algorithm>
#include <cstdio>

#include "runtime/process_runner.h"
#include "runtime/runtime_path.h"
#include "base/uuid.h"
#include "media/frame_grab.h"
#include "timeline/timeline_document.h"

namespace rediv::TimelineFrames {

namespace fs = std::filesystem;

namespace {

std::string stillName(std::size_t index) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "f%04zu.jpg", index);
    return buffer;
}

bool isStillPicture(const TimelineSegment& segment) { return OverlayItem::isImage(segment.sourceURL); }

Shot shotOf(const TimelineSegment& segment, double time) {
    return {segment, segment.sourceTimeAtClipTime(time - segment.timelineStart)};
}

// The working folder of one call, removed on every path.
struct WorkFolder {
    fs::path path;
    WorkFolder() {
        std::error_code error;
        path = fs::temp_directory_path(error) / ("mv-faces-" + UUID::random().uuidString());
        fs::create_directories(path, error); // a failure only makes the stills fail
    }
    ~WorkFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

} // namespace

std::optional<Shot> shot(double time, const TimelineDocument& document) {
    for (auto track = document.tracks.rbegin(); track != document.tracks.rend(); ++track) {
        if (track->kind != TrackKind::overlayVideo || track->isHidden)
            continue;
        for (const TimelineSegment& segment : track->segments) {
            if (segment.isActive() && segment.containsTimelineTime(time) && !isStillPicture(segment))
                return shotOf(segment, time);
        }
    }
    std::optional<std::size_t> primary = document.primaryIndex();
    if (!primary)
        return std::nullopt;
    for (const TimelineSegment& segment : document.tracks[*primary].segments) {
        if (segment.isActive() && segment.containsTimelineTime(time))
            return shotOf(segment, time);
    }
    return std::nullopt;
}

std::optional<OverlayPlacement::Rect> toCanvas(const OverlayPlacement::Rect& rect, PixelSize frame, PixelSize canvas,
                                               double scale) {
    if (!(canvas.width > 0) || !(canvas.height > 0) || !(frame.width > 0) || !(frame.height > 0))
        return std::nullopt;
    const double fill = std::max(canvas.width / frame.width, canvas.height / frame.height);
    const double s = fill * (scale > 0.01 ? scale : 0.01);
    const double shownW = frame.width * s, shownH = frame.height * s;
    const double offX = (canvas.width - shownW) / 2, offY = (canvas.height - shownH) / 2;
    const double x = (rect.x * shownW + offX) / canvas.width;
    const double y = (rect.y * shownH + offY) / canvas.height;
    const double w = rect.width * shownW / canvas.width;
    const double h = rect.height * shownH / canvas.height;
    const double x0 = std::max(x, 0.0), y0 = std::max(y, 0.0);
    const double x1 = std::min(x + w, 1.0), y1 = std::min(y + h, 1.0);
    if (!(x1 - x0 > 0) || !(y1 - y0 > 0))
        return std::nullopt;
    return OverlayPlacement::Rect{x0, y0, x1 - x0, y1 - y0};
}

TimedZones zones(const TimelineDocument& document, const std::vector<double>& times, const SourceProxies& proxies,
                 const Detect& detect, std::stop_token stop) {
    TimedZones found;
    std::optional<std::string> ffmpeg = RuntimePath::which("ffmpeg");
    if (!ffmpeg || times.empty())
        return found;
    WorkFolder folder;
    const double end = document.duration();
    const PixelSize canvas{document.renderSize.width, document.renderSize.height};
    for (std::size_t i = 0; i < times.size(); ++i) {
        const double t = times[i];
        if (!(t >= 0) || !(t < end))
            continue;
        if (stop.stop_requested())
            break;
        std::optional<Shot> seen = shot(t, document);
        if (!seen)
            continue;
        std::optional<fs::path> input = MediaSource::inputFile(seen->segment.sourceURL, proxies);
        if (!input)
            continue;
        const fs::path output = folder.path / stillName(i);
        std::vector<std::string> args{"-loglevel", "error", "-y"};
        // A picture shows the same at every time; ffmpeg 5.1 gives no frame of
        // one when asked to seek into it.
        const double seekTime = isStillPicture(seen->segment) ? 0 : std::max(seen->source, 0.0);
        for (std::string& seek : FrameGrab::seekArguments(seekTime))
            args.push_back(std::move(seek));
        args.insert(args.end(), {"-i", input->string(), "-frames:v", "1", "-vf", "scale=360:-2", "-q:v", "4",
                                 output.string()});
        ProcessSpec spec(*ffmpeg, std::move(args));
        spec.timeout = 30;
        ProcessRunner::Outcome outcome = ProcessRunner::run(spec, std::make_shared<ProcessHandle>(), {}, stop);
        if (!outcome || !outcome->succeeded())
            continue;
        std::optional<PixelSize> frame = JPEGSize::read(output);
        if (!frame)
            continue;
        std::optional<Zones> detected = detect(output, stop);
        if (!detected)
            continue;
        Zones onCanvas;
        for (const OverlayPlacement::Zone& zone : *detected) {
            if (std::optional<OverlayPlacement::Rect> rect = toCanvas(zone.rect, *frame, canvas, seen->segment.scale))
                onCanvas.push_back({*rect, zone.kind});
        }
        found[t] = std::move(onCanvas);
    }
    return found;
}

} // namespace rediv::TimelineFrames
