#include "media/frame_sampler.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "runtime/process_runner.h"
#include "runtime/runtime_path.h"
#include "base/uuid.h"
#include "media/probe_file.h"
#include "media/vision_engine.h"
#include "media/winrt_face_detector.h"
#include "media/frame_grab.h"
#include "media/winrt_faces.h"
#include "timeline/timeline_document.h"

namespace rediv::FrameSampler {

namespace fs = std::filesystem;

namespace {

bool isStillPicture(const TimelineSegment& segment) { return OverlayItem::isImage(segment.sourceURL); }

const TimelineSegment* segmentAt(const TimelineTrack& track, double time) {
    for (const TimelineSegment& segment : track.segments) {
        if (segment.isActive() && segment.containsTimelineTime(time))
            return &segment;
    }
    return nullptr;
}

Picture pictureOf(const TimelineSegment& segment, double time) {
    return {segment.sourceURL, segment.sourceTimeAtClipTime(time - segment.timelineStart)};
}

} // namespace

std::optional<ColorFrame> grab(const std::string& ffmpeg, const fs::path& file, double at, std::int64_t width,
                               std::int64_t height, std::stop_token stop) {
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const ProbeFile raw("place", ".rgba");
    const std::string w = std::to_string(width), h = std::to_string(height);
    std::vector<std::string> args{"-v", "error", "-y"};
    for (std::string& seek : FrameGrab::seekArguments(at))
        args.push_back(std::move(seek));
    args.insert(args.end(), {"-i", file.string(), "-frames:v", "1", "-vf",
                             "scale=" + w + ":" + h + ":force_original_aspect_ratio=increase,crop=" + w + ":" + h +
                                 ",format=rgba",
                             "-f", "rawvideo", raw.path().string()});
    ProcessSpec spec(ffmpeg, std::move(args));
    spec.timeout = 30;
    ProcessRunner::Outcome outcome = ProcessRunner::run(spec, std::make_shared<ProcessHandle>(), {}, stop);
    if (!outcome || !outcome->succeeded())
        return std::nullopt;
    std::ifstream in(raw.path(), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    // Sizes whose byte count does not fit are never matched.
    const double expected = static_cast<double>(width) * static_cast<double>(height) * 4;
    if (static_cast<double>(bytes.size()) != expected)
        return std::nullopt;
    return ColorFrame{width, height, std::move(bytes)};
}

std::optional<Picture> pictureAt(const TimelineDocument& document, double time) {
    for (const TimelineTrack& track : document.tracks) {
        if (track.kind != TrackKind::overlayVideo || track.isHidden)
            continue;
        // The first segment at the time decides for its track; a still there
        // lets the next overlay track speak.
        const TimelineSegment* segment = segmentAt(track, time);
        if (segment && !isStillPicture(*segment))
            return pictureOf(*segment, time);
    }
    for (const TimelineTrack& track : document.tracks) {
        if (track.kind != TrackKind::primaryVideo)
            continue;
        // Only the first main track counts, and a hidden one shows nothing.
        if (track.isHidden)
            return std::nullopt;
        const TimelineSegment* segment = segmentAt(track, time);
        if (!segment)
            return std::nullopt;
        return pictureOf(*segment, time);
    }
    return std::nullopt;
}

std::int64_t sampleHeight(const RenderSize& renderSize) {
    const double half = std::round(renderSize.height * static_cast<double>(sampleWidth) /
                                   std::max(renderSize.width, 1.0) * 0.5);
    // A render size far beyond any picture is held to a height ffmpeg can still take.
    const double even = std::clamp(2 * half, 2.0, 65536.0);
    return std::isnan(even) ? 2 : static_cast<std::int64_t>(even);
}

TimedZones zones(const TimelineDocument& document, const std::vector<double>& times, const SourceProxies& proxies,
                 const Look& look, std::stop_token stop) {
    if (times.empty())
        return {};
    std::optional<std::string> ffmpeg = RuntimePath::which("ffmpeg");
    if (!ffmpeg)
        return {};
    const std::int64_t height = sampleHeight(document.renderSize);
    std::vector<double> sampled;
    std::vector<ColorFrame> frames;
    for (double t : times) {
        std::optional<Picture> picture = pictureAt(document, t);
        if (!picture)
            continue;
        std::optional<fs::path> input = MediaSource::inputFile(picture->url, proxies);
        if (!input)
            continue;
        // A picture shows the same at every time; ffmpeg 5.1 gives no frame of
        // one when asked to seek into it.
        const double at = OverlayItem::isImage(picture->url) ? 0 : std::max(picture->time, 0.0);
        std::optional<ColorFrame> frame = grab(*ffmpeg, *input, at, sampleWidth, height, stop);
        if (!frame)
            continue;
        sampled.push_back(t);
        frames.push_back(std::move(*frame));
    }
    if (frames.empty())
        return {};
    std::optional<std::vector<Zones>> answered = look(frames, stop);
    if (!answered)
        return {};
    TimedZones found;
    for (std::size_t i = 0; i < sampled.size() && i < answered->size(); ++i)
        found[sampled[i]] = (*answered)[i];
    return found;
}

TimedZones zones(const TimelineDocument& document, const std::vector<double>& times, const SourceProxies& proxies,
                 std::stop_token stop) {
    std::shared_ptr<const VisionEngine> engine = VisionEngines::current();
    if (!engine->unavailable()) {
        return zones(document, times, proxies,
                     [engine](const std::vector<ColorFrame>& frames, std::stop_token lookStop) {
                         return engine->zones(frames, lookStop);
                     },
                     stop);
    }
    if (WinRTFaces::interpreter() && !WinRTFaces::isBroken())
        return zones(document, times, proxies, WinRTFaces::zonesInFrames, stop);
    return {};
}

ZoneProbe probe(const TimelineDocument& document, const SourceProxies& proxies) {
    auto held = std::make_shared<const TimelineDocument>(document);
    return [held, proxies](const std::vector<double>& times, std::stop_token stop) {
        return zones(*held, times, proxies, stop);
    };
}

} // namespace rediv::FrameSampler
