#include "export/plan_builder.h"

#include <algorithm>
#include <cmath>

#include "export/export_paths.h"
#include "export/export_text.h"
#include "export/ffmpeg_effects.h"
#include "export/ffmpeg_transitions.h"
#include "export/forward_music.h"
#include "export/sound_graph.h"
#include "export/split_divider.h"
#include "layers/render_plan.h"

namespace rediv::FFmpegExport {

namespace {

using ExportText::f6;
using ExportText::integer;

constexpr double kTimeLimit = 1e7; // seconds; larger stored times are damage

bool finiteWithin(double value) { return std::isfinite(value) && std::fabs(value) <= kTimeLimit; }

// A segment whose times cannot be planned: left out like an ignored one.
bool unreadableTimes(const TimelineSegment& s) {
    return !finiteWithin(s.timelineStart) || !finiteWithin(s.duration) || s.duration < 0 ||
           !finiteWithin(s.sourceStart) || !std::isfinite(s.speed);
}

int canvasSide(double value) {
    const double r = std::round(value);
    if (!std::isfinite(r))
        return 0;
    return static_cast<int>(std::clamp(r, 0.0, 100000.0));
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

} // namespace

PlanBuilder::PlanBuilder(const TimelineDocument& document, const PlanRequest& request)
    : m_doc(document), m_request(request), m_machine(request.machine ? *request.machine : MachineFacts::current()),
      m_inputs(request.piece.has_value()) {}

std::string PlanBuilder::readPath(const TimelineSegment& segment) const {
    return sourcePath(TimelineDocument::pictureURL(segment, m_request.stabilized));
}

std::string PlanBuilder::readLength(double seconds) const {
    if (!m_request.dialect.trimsReadWindows())
        return "";
    return ",trim=duration=" + f6(seconds);
}

double PlanBuilder::lastEnd(const std::vector<const TimelineTrack*>& tracks) const {
    double end = 0;
    for (const TimelineTrack* track : tracks) {
        if (track->isHidden)
            continue;
        for (const TimelineSegment& s : track->segments)
            if (s.state != SegmentState::ignored && !s.isGapClip())
                end = std::max(end, s.timelineStart + s.duration);
    }
    return end;
}

bool PlanBuilder::dipsThroughLane(std::size_t index) const {
    if (m_lanes.empty() || index >= m_handles.size())
        return false;
    return m_mainRow[index].transitionKind == TransitionKind::dipBlack &&
           m_handles[index].preRoll + m_handles[index].postRoll > 0.0005;
}

void PlanBuilder::placeLaneEffects() {
    m_shownEffects = m_doc.shownLaneEffects();
    for (const LayerRenderPlan::Group& group : renderPlan(m_doc).groups) {
        if (group.under >= m_doc.tracks.size())
            continue;
        std::set<UUID> ids;
        for (const LayerItemRef& item : group.items)
            if (item.isEffect())
                ids.insert(item.id);
        std::vector<VideoEffect>& lane = m_laneEffects[m_doc.tracks[group.under].id];
        for (const VideoEffect& e : m_shownEffects) {
            if (!ids.contains(e.id))
                continue;
            lane.push_back(e);
            m_placedEffects.insert(e.id);
        }
    }
    std::erase_if(m_laneEffects, [](const auto& entry) { return entry.second.empty(); });
    if (!FFmpegEffects::pictureMove(m_shownEffects, W, H, fps, "x", "y"))
        return;
    const bool titled = std::any_of(m_doc.tracks.begin(), m_doc.tracks.end(), [&](const TimelineTrack& track) {
        return std::any_of(m_request.titleLayers.begin(), m_request.titleLayers.end(),
                           [&](const TitleLayer& layer) { return layer.under == track.id; });
    });
    m_moveLanes = titled || (!m_request.appPaints && !m_laneEffects.empty());
}

std::string PlanBuilder::movedWithPicture(const std::string& label) {
    if (!(m_moveLanes && m_moveDone))
        return label;
    const std::string out = "mv" + integer(m_moveCounter++);
    auto moved = FFmpegEffects::pictureMove(m_shownEffects, W, H, fps, label, out);
    if (!moved)
        return label;
    m_chains.push_back(std::move(*moved));
    return out;
}

Result<Plan> PlanBuilder::build() {
    // Damaged times never reach the graph.
    for (TimelineTrack& track : m_doc.tracks)
        std::erase_if(track.segments, unreadableTimes);
    // 1. Missing sources leave every track but the main row.
    if (!m_request.missing.empty())
        for (TimelineTrack& track : m_doc.tracks)
            if (track.kind != TrackKind::primaryVideo)
                std::erase_if(track.segments, [&](const TimelineSegment& s) {
                    return m_request.missing.contains(sourcePath(s.sourceURL));
                });

    // 2. Canvas.
    W = canvasSide(m_doc.renderSize.width);
    H = canvasSide(m_doc.renderSize.height);
    if (W < 2 || H < 2)
        return Error::invalidInput("ขนาดภาพของไทม์ไลน์ไม่ถูกต้อง — ส่งออกไม่ได้");
    fps = m_doc.frameRate > 0 && m_doc.frameRate <= 1000 ? m_doc.frameRate : 30;
    std::string folder = m_request.lutFolder.value_or(m_machine.temporaryFolder);
    while (folder.size() >= 2 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    m_lutFolder = folder;
    const std::string w = integer(W);
    const std::string h = integer(H);
    m_fillCrop = "scale=" + w + ":" + h + ":force_original_aspect_ratio=increase,crop=" + w + ":" + h + ",setsar=1";
    m_fillNoCrop = "scale=" + w + ":" + h + ":force_original_aspect_ratio=increase,setsar=1";
    m_fit = "scale=" + w + ":" + h + ":force_original_aspect_ratio=decrease,format=yuva420p,pad=" + w + ":" + h +
            ":(ow-iw)/2:(oh-ih)/2:color=black@0,setsar=1";

    // 3. Rows.
    for (std::size_t i = 0; i < m_doc.tracks.size(); ++i) {
        const TimelineTrack& track = m_doc.tracks[i];
        if (track.kind == TrackKind::audio || track.isHidden)
            continue;
        m_visible.push_back(i);
        if (!m_mainIndex && track.kind == TrackKind::primaryVideo)
            m_mainIndex = i;
    }

    // 4. Durations.
    std::vector<const TimelineTrack*> all;
    std::vector<const TimelineTrack*> pictures;
    for (const TimelineTrack& track : m_doc.tracks) {
        all.push_back(&track);
        if (track.kind != TrackKind::audio)
            pictures.push_back(&track);
    }
    total = lastEnd(all);
    if (total <= 0.0005)
        return Error::invalidInput(PlanError{}.description());
    const double visualEnd = lastEnd(pictures);
    D = visualEnd > 0.0005 ? visualEnd : total;

    // 5. Lane effects and 6. whether camera moves go row by row.
    placeLaneEffects();

    // 7. Main row.
    std::string current = mainRow();
    if (current.empty()) {
        m_chains.push_back("color=c=black:s=" + w + "x" + h + ":r=" + f6(fps) + ":d=" + f6(D + 1.0) +
                           ",format=yuv420p,settb=AVTB[base]");
        current = "base";
    }

    // 8. Rows above the main row, the document's first track drawn last.
    std::vector<std::size_t> top;
    for (std::size_t i : m_visible) {
        if (m_doc.tracks[i].kind == TrackKind::primaryVideo)
            continue;
        if (m_mainRow.empty() || (m_mainIndex && i < *m_mainIndex))
            top.push_back(i);
    }
    for (auto it = top.rbegin(); it != top.rend(); ++it)
        current = drawTrack(m_doc.tracks[*it], current);
    if (m_refusal)
        return *m_refusal;

    // 9. Camera moves of the whole picture.
    if (!(m_moveLanes && m_moveDone)) {
        if (auto moved = FFmpegEffects::pictureMove(m_shownEffects, W, H, fps, current, "moved")) {
            m_chains.push_back(std::move(*moved));
            current = "moved";
        }
    }

    // 10. Pixel looks.
    {
        FFmpegEffects::Pixels looks = FFmpegEffects::pixels(m_shownEffects, W, H, fps, D, m_lutFolder, current,
                                                            [](int n) { return "pfx" + integer(n); });
        m_chains.insert(m_chains.end(), looks.chains.begin(), looks.chains.end());
        current = looks.output;
        m_luts.merge(looks.luts);
    }

    // 11. White dips.
    for (std::size_t j = 0; j < m_fullFrames.size(); ++j) {
        const FullFrame& entry = m_fullFrames[j];
        if (entry.kind != TransitionKind::dipWhite)
            continue;
        const std::string out = "ffw" + integer(static_cast<long long>(j));
        const auto lines = FFmpegTransitions::fullFramePass(entry.kind, entry.params, entry.lower, entry.upper, W, H,
                                                            fps, current, out);
        if (!lines)
            continue;
        m_chains.insert(m_chains.end(), lines->begin(), lines->end());
        current = out;
    }

    // 12. Painted effects no row has drawn. Their labels differ from the
    // pixel looks' "pfx" n: a plate is named "p" + its label.
    if (!m_request.appPaints) {
        std::vector<VideoEffect> unplaced;
        for (const VideoEffect& e : m_shownEffects)
            if (!m_placedEffects.contains(e.id))
                unplaced.push_back(e);
        FFmpegEffects::Painted painted = FFmpegEffects::paints(unplaced, W, H, fps, D, current,
                                                               [](int n) { return "paint" + integer(n); });
        m_chains.insert(m_chains.end(), painted.chains.begin(), painted.chains.end());
        current = painted.output;
    }

    // 13. Split-screen dividers.
    {
        auto [lines, out] = FFmpegSplitDivider::chains(m_doc, W, H, current, "divided");
        m_chains.insert(m_chains.end(), lines.begin(), lines.end());
        current = out;
    }

    // 14. App-drawn titles.
    const double frameTime = m_request.frameAt ? std::min(std::max(*m_request.frameAt, 0.0),
                                                          std::max(D - std::max(1.5 / fps, 0.5), 0.0))
                                               : 0.0;
    if (m_request.titles) {
        const bool onlyWhiteDips = std::all_of(m_fullFrames.begin(), m_fullFrames.end(),
                                               [](const FullFrame& f) { return f.kind == TransitionKind::dipWhite; });
        if (m_request.frameAt && m_request.frameSkipsAhead && onlyWhiteDips) {
            m_chains.push_back("[" + current + "]trim=start=" + f6(frameTime) + "[ahead]");
            current = "ahead";
        }
        std::string chain = "[TITLES:v]format=rgba," + m_fillCrop + ",fps=" + f6(fps) +
                            ",scale=out_color_matrix=bt709:out_range=tv,format=yuva420p";
        if (m_request.piece && m_request.piece->start > 0)
            chain += ",trim=start=" + f6(m_request.piece->start - 0.25 / fps) + ",setpts=PTS-STARTPTS";
        m_chains.push_back(chain + "[txt]");
        m_chains.push_back("[" + current + "][txt]overlay=0:0:eof_action=pass:format=auto[titled]");
        current = "titled";
    }

    // 15. The other whole-picture looks.
    for (std::size_t j = 0; j < m_fullFrames.size(); ++j) {
        const FullFrame& entry = m_fullFrames[j];
        if (entry.kind == TransitionKind::dipWhite)
            continue;
        const std::string p = "ffp" + integer(static_cast<long long>(j));
        const std::string q = "ffq" + integer(static_cast<long long>(j));
        const auto lines =
            FFmpegTransitions::fullFramePass(entry.kind, entry.params, entry.lower, entry.upper, W, H, fps, current, p);
        if (!lines)
            continue;
        m_chains.insert(m_chains.end(), lines->begin(), lines->end());
        m_chains.push_back("[" + p + "]format=yuv420p[" + q + "]");
        current = q;
    }

    // 16. Output picture.
    const std::string tags = m_request.dialect.tagsFramesBeforeOutput() &&
                                     m_request.options.container == ExportContainer::movProRes422
                                 ? ",setparams=range=tv:color_primaries=bt709:color_trc=bt709:colorspace=bt709"
                                 : "";
    if (m_request.frameAt) {
        m_chains.push_back("[" + current + "]trim=start=" + f6(frameTime) +
                           ",setpts=PTS-STARTPTS,scale=in_color_matrix=bt709:in_range=tv:out_range=pc,format=rgb24[vout]");
    } else {
        if (m_request.cover) {
            const int c = m_inputs.input(m_request.cover->picture);
            m_chains.push_back("color=c=black:s=" + w + "x" + h + ":r=1:d=1,format=rgb24[coverbk]");
            m_chains.push_back("[" + integer(c) + ":v]format=rgba,scale=" + w + ":" + h +
                               ":force_original_aspect_ratio=increase:flags=lanczos,crop=" + w + ":" + h +
                               ",setsar=1[coverpic]");
            m_chains.push_back("[coverbk][coverpic]overlay=0:0:format=rgb:shortest=1,format=rgb24,"
                               "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p[cover]");
            m_chains.push_back("[" + current + "][cover]overlay=0:0:enable='lt(n," + integer(coverFrameCount) +
                               ")':eof_action=repeat[covered]");
            current = "covered";
        }
        const bool trimmed = !m_request.piece || m_request.piece->isLast;
        m_chains.push_back("[" + current + "]" + (trimmed ? "trim=duration=" + f6(D) + "," : std::string()) +
                           "setpts=PTS-STARTPTS,format=yuv420p" + tags + "[vout]");
    }

    // 17. Sound, whole form only.
    const bool whole = !m_request.frameAt && !m_request.piece;
    if (whole) {
        std::optional<UUID> mainID;
        if (m_mainIndex)
            mainID = m_doc.tracks[*m_mainIndex].id;
        const ForwardMusicSource& forward =
            m_request.forwardMusic ? *m_request.forwardMusic : soundMixForwardMusic();
        const SoundGraph sound =
            soundGraph(m_doc, mainID, total, m_request.silent, m_request.missing,
                       [this](const std::string& path) { return m_inputs.input(path); }, forward);
        m_chains.insert(m_chains.end(), sound.chains.begin(), sound.chains.end());
        if (!sound.lanes.empty()) {
            std::string mix;
            for (const SoundLaneLabel& lane : sound.lanes)
                mix += "[" + lane.label + "]";
            m_chains.push_back(mix + "amix=inputs=" + integer(static_cast<long long>(sound.lanes.size())) +
                               ":normalize=0:dropout_transition=0,atrim=duration=" + f6(total) +
                               ",aeval=exprs='if(isnan(val(0))+isinf(val(0)),0,val(0))|"
                               "if(isnan(val(1))+isinf(val(1)),0,val(1))':c=same[aout]");
        } else {
            m_chains.push_back("anullsrc=r=48000:cl=stereo,atrim=duration=" + f6(total) + "[aout]");
        }
    }

    // 18. Graph text; title streams are numbered after the regular inputs.
    std::string graph;
    for (std::size_t i = 0; i < m_chains.size(); ++i)
        graph += (i ? ";\n" : "") + m_chains[i];
    long long next = static_cast<long long>(m_inputs.paths().size());
    std::vector<std::string> titleLists;
    if (m_request.titles) {
        replaceAll(graph, "[TITLES:v]", "[" + integer(next++) + ":v]");
        titleLists.push_back(*m_request.titles);
    }
    for (const auto& [placeholder, list] : m_titlePlaceholders) {
        replaceAll(graph, placeholder, "[" + integer(next++) + ":v]");
        titleLists.push_back(list);
    }

    Plan plan;
    plan.inputs = m_inputs.paths();
    plan.filter = graph;
    plan.arguments = arguments(graph, titleLists);
    plan.duration = m_request.frameAt ? frameTime : (m_request.piece ? D : std::max(D, total));
    plan.luts = m_luts;
    return plan;
}

std::vector<std::string> PlanBuilder::arguments(const std::string& graph,
                                                const std::vector<std::string>& titleLists) const {
    std::vector<std::string> args{"-hide_banner", "-nostdin", "-y"};
    for (std::string& a : m_inputs.inputArguments())
        args.push_back(std::move(a));
    for (const std::string& list : titleLists) {
        if (m_request.piece && !m_request.frameAt) {
            args.push_back("-threads");
            args.push_back("2");
        }
        for (const char* a : {"-f", "concat", "-safe", "0", "-i"})
            args.emplace_back(a);
        args.push_back(list);
    }
    const std::string format = m_request.options.muxer();
    if (m_request.frameAt) {
        for (const std::string& a : {std::string("-filter_complex"), graph, std::string("-map"), std::string("[vout]"),
                                     std::string("-frames:v"), std::string("1"), std::string("-update"),
                                     std::string("1"), std::string("-f"), std::string("image2"), m_request.output})
            args.push_back(a);
        return args;
    }
    if (m_request.piece) {
        const int n = std::min(std::max(m_machine.cores - 2, 4), 12);
        for (const std::string& a : {std::string("-filter_complex_threads"), integer(n), std::string("-filter_complex"),
                                     graph, std::string("-map"), std::string("[vout]"), std::string("-an")})
            args.push_back(a);
        for (std::string& a : m_request.options.encodeArguments())
            args.push_back(std::move(a));
        for (std::string& a : pieceEncoder(m_request.options, W, H, m_machine.memory, m_machine.cores))
            args.push_back(std::move(a));
    } else {
        for (const std::string& a : {std::string("-filter_complex"), graph, std::string("-map"), std::string("[vout]"),
                                     std::string("-map"), std::string("[aout]")})
            args.push_back(a);
        for (std::string& a : m_request.options.encodeArguments())
            args.push_back(std::move(a));
    }
    for (const std::string& a : {std::string("-r"), f6(fps), std::string("-f"), format, std::string("-progress"),
                                 std::string("pipe:1"), std::string("-nostats"), m_request.output})
        args.push_back(a);
    return args;
}

Result<Plan> plan(const TimelineDocument& document, const PlanRequest& request) {
    return PlanBuilder(document, request).build();
}

} // namespace rediv::FFmpegExport
