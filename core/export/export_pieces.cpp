#include "export/export_pieces.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "export/export_paths.h"
#include "export/forward_music.h"
#include "export/sound_graph.h"
#include "layers/render_plan.h"

namespace rediv::FFmpegExport {

namespace {

bool isGap(const TimelineSegment& segment) { return segment.isGapClip(); }

const TimelineTrack* mainTrack(const TimelineDocument& document) {
    for (const TimelineTrack& track : document.tracks)
        if (track.kind == TrackKind::primaryVideo && !track.isHidden)
            return &track;
    return nullptr;
}

std::string sixDecimals(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    return buffer;
}

bool alwaysBlocks(VideoEffectKind kind) {
    switch (kind) {
    case VideoEffectKind::rgbSplit:
    case VideoEffectKind::blurIn:
    case VideoEffectKind::mono:
    case VideoEffectKind::mirror:
    case VideoEffectKind::glow:
    case VideoEffectKind::blurWobble:
    case VideoEffectKind::softBlur:
        return true;
    default:
        return false;
    }
}

bool isCameraMove(VideoEffectKind kind) {
    return kind == VideoEffectKind::shake || kind == VideoEffectKind::zoomPulse || kind == VideoEffectKind::slowPush ||
           kind == VideoEffectKind::slowPull;
}

} // namespace

std::optional<bool>& piecesOverride() {
    static std::optional<bool> value;
    return value;
}

bool inPieces(const TimelineDocument& document) {
    if (piecesOverride())
        return *piecesOverride();
    if (const char* forced = std::getenv("DIZEZOV_EXPORT_PIECES"))
        return std::string_view(forced) == "1";
    const double width = std::trunc(document.renderSize.width);
    const double height = std::trunc(document.renderSize.height);
    if (width * height > 2592000)
        return true;
    int shown = 0;
    for (const TimelineTrack& track : document.tracks) {
        if (track.kind == TrackKind::audio || track.isHidden)
            continue;
        for (const TimelineSegment& segment : track.segments)
            shown += segment.isActive() ? 1 : 0;
    }
    return shown >= 12;
}

std::vector<TimelineSegment> mainShots(const TimelineDocument& document) {
    const TimelineTrack* track = mainTrack(document);
    if (!track)
        return {};
    std::vector<TimelineSegment> shots;
    for (const TimelineSegment& segment : track->segments)
        if (segment.isActive())
            shots.push_back(segment);
    std::stable_sort(shots.begin(), shots.end(),
                     [](const TimelineSegment& a, const TimelineSegment& b) { return a.timelineStart < b.timelineStart; });
    while (!shots.empty() && isGap(shots.back()))
        shots.pop_back();
    return shots;
}

std::vector<PieceRange> pieces(const TimelineDocument& document, const std::map<std::string, double>& durations,
                               bool appPaints, double seconds) {
    const std::vector<TimelineSegment> shots = mainShots(document);
    if (shots.size() < 2)
        return {};
    if (!appPaints && !renderPlan(document).groups.empty())
        return {};
    const double tol = document.frameRate > 0 ? 2 / document.frameRate : 1.0 / 15;

    std::vector<std::pair<double, double>> overlays;
    for (const TimelineTrack& track : document.tracks) {
        if (track.isHidden || track.kind == TrackKind::primaryVideo || track.kind == TrackKind::audio)
            continue;
        for (const TimelineSegment& segment : track.segments)
            if (segment.isActive() && !isGap(segment))
                overlays.emplace_back(segment.timelineStart, segment.duration);
    }
    std::vector<std::pair<double, double>> effects;
    for (const VideoEffect& effect : document.shownLaneEffects())
        if (alwaysBlocks(effect.kind) || (!appPaints && !isCameraMove(effect.kind)))
            effects.emplace_back(effect.start, effect.duration);

    std::vector<PieceRange> ranges;
    std::size_t last = 0;
    for (std::size_t i = 0; i + 1 < shots.size(); ++i) {
        const TimelineSegment& a = shots[i];
        const TimelineSegment& b = shots[i + 1];
        const double t = b.timelineStart;
        if (!(std::fabs(a.timelineStart + a.duration - t) < 0.002))
            continue;
        std::optional<double> tail;
        if (const auto it = durations.find(sourcePath(a.sourceURL)); it != durations.end())
            tail = it->second - a.sourceTimeAtClipTime(a.duration);
        const TransitionHandles handles = TimelineTrack::transitionHandles(a, b, tail);
        if (!(handles.preRoll + handles.postRoll <= 0.0005))
            continue;
        const bool straddled = std::any_of(overlays.begin(), overlays.end(), [&](const auto& item) {
            return item.first < t - 0.001 && item.first + item.second > t + 0.001;
        });
        const bool nearEffect = std::any_of(effects.begin(), effects.end(), [&](const auto& item) {
            return item.first < t + tol && item.first + item.second > t - tol;
        });
        if (straddled || nearEffect || a.timelineStart + a.duration - shots[last].timelineStart < seconds)
            continue;
        ranges.push_back({last, i + 1});
        last = i + 1;
    }
    ranges.push_back({last, shots.size()});
    if (ranges.size() == 1)
        return {};
    return ranges;
}

TimelineDocument pieceDocument(const TimelineDocument& document, PieceRange run, double start) {
    const std::vector<TimelineSegment> shots = mainShots(document);
    const double from = run.lower == 0 ? -std::numeric_limits<double>::infinity() : shots[run.lower].timelineStart;
    const double to =
        run.upper >= shots.size() ? std::numeric_limits<double>::infinity() : shots[run.upper].timelineStart;
    std::set<UUID> kept;
    for (std::size_t i = run.lower; i < run.upper && i < shots.size(); ++i)
        kept.insert(shots[i].id);

    TimelineDocument piece = document;
    const TimelineTrack* main = mainTrack(document);
    const auto moved = [start](double t) {
        const double value = std::max(0.0, t - start);
        return std::isnan(value) ? 0.0 : value;
    };
    for (std::size_t k = 0; k < piece.tracks.size(); ++k) {
        TimelineTrack& track = piece.tracks[k];
        const bool isMain = main && track.id == main->id;
        std::vector<TimelineSegment> segments;
        for (TimelineSegment segment : track.segments) {
            const double mid = segment.timelineStart + segment.duration / 2;
            const bool keep = isMain ? kept.contains(segment.id) : segment.isActive() && from <= mid && mid < to;
            if (!keep)
                continue;
            const double original = segment.timelineStart;
            segment.timelineStart = moved(original);
            if (isMain && run.lower > 0)
                segment.timelineStart = original - start;
            segments.push_back(std::move(segment));
        }
        track.segments = std::move(segments);
    }
    std::vector<VideoEffect> effects;
    for (VideoEffect effect : piece.effects) {
        if (!(effect.start + effect.duration > from - 0.2 && effect.start < to + 0.2))
            continue;
        effect.start -= start;
        effects.push_back(effect);
    }
    piece.effects = std::move(effects);
    for (OverlayItem& item : piece.overlays)
        item.start -= start;
    return piece;
}

Plan soundPlan(const TimelineDocument& source, const std::string& output, const std::set<std::string>& silent,
               const std::set<std::string>& missing) {
    TimelineDocument document = source;
    for (TimelineTrack& track : document.tracks) {
        if (track.kind == TrackKind::primaryVideo)
            continue;
        std::erase_if(track.segments,
                      [&](const TimelineSegment& s) { return missing.contains(sourcePath(s.sourceURL)); });
    }
    double total = 0;
    for (const TimelineTrack& track : document.tracks) {
        if (track.isHidden)
            continue;
        for (const TimelineSegment& segment : track.segments)
            if (segment.isActive() && !isGap(segment))
                total = std::max(total, segment.timelineStart + segment.duration);
    }
    std::optional<UUID> mainID;
    if (const TimelineTrack* main = mainTrack(document))
        mainID = main->id;
    Plan plan;
    const auto input = [&plan](const std::string& path) {
        const auto it = std::find(plan.inputs.begin(), plan.inputs.end(), path);
        if (it != plan.inputs.end())
            return static_cast<int>(it - plan.inputs.begin());
        plan.inputs.push_back(path);
        return static_cast<int>(plan.inputs.size() - 1);
    };
    const SoundGraph graph = soundGraph(document, mainID, total, silent, missing, input, unavailableForwardMusic());
    const std::string t = sixDecimals(total);
    std::string mix;
    if (graph.lanes.empty()) {
        mix = "anullsrc=r=48000:cl=stereo,atrim=duration=" + t + "[aout]";
    } else {
        for (const SoundLaneLabel& lane : graph.lanes)
            mix += "[" + lane.label + "]";
        mix += "amix=inputs=" + std::to_string(graph.lanes.size()) + ":normalize=0:dropout_transition=0,atrim=duration=" +
               t + ",aeval=exprs='if(isnan(val(0))+isinf(val(0)),0,val(0))|if(isnan(val(1))+isinf(val(1)),0,val(1))'"
               ":c=same[aout]";
    }
    for (const std::string& chain : graph.chains)
        plan.filter += chain + ";\n";
    plan.filter += mix;
    plan.arguments = {"-hide_banner", "-nostdin", "-y"};
    for (const std::string& path : plan.inputs)
        plan.arguments.insert(plan.arguments.end(), {"-vn", "-i", path});
    plan.arguments.insert(plan.arguments.end(), {"-filter_complex", plan.filter, "-map", "[aout]", "-c:a", "pcm_f32le",
                                                 "-f", "mov", "-progress", "pipe:1", "-nostats", output});
    plan.duration = total;
    return plan;
}

std::vector<std::string> joinArguments(const std::string& list, const std::string& sound, const Options& options,
                                       const std::string& output) {
    std::vector<std::string> arguments{"-hide_banner", "-nostdin", "-y", "-f",   "concat", "-safe", "0",
                                       "-i",           list,       "-i", sound, "-map",   "0:v",   "-map",
                                       "1:a",          "-c:v",     "copy"};
    const std::vector<std::string> audio = options.audioArguments();
    arguments.insert(arguments.end(), audio.begin(), audio.end());
    if (options.container == ExportContainer::mp4HEVC || options.container == ExportContainer::movHEVC)
        arguments.insert(arguments.end(), {"-tag:v", "hvc1"});
    arguments.insert(arguments.end(), {"-movflags", "+faststart", "-f", options.muxer(), output});
    return arguments;
}

} // namespace rediv::FFmpegExport
