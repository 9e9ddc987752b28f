#include "export/plan_builder.h"

#include <algorithm>
#include <cmath>

#include "export/colour_steps.h"
#include "export/export_paths.h"
#include "export/export_text.h"
#include "export/ffmpeg_effects.h"
#include "export/grade_tables.h"
#include "export/mattes.h"
#include "export/retiming.h"
#include "timeline/color_grade_lut.h"

namespace rediv::FFmpegExport {

namespace {

using ExportText::f6;
using ExportText::integer;

} // namespace

std::string PlanBuilder::tone(const std::string& source, const std::string& read) const {
    std::optional<std::string> transfer;
    if (const auto found = m_request.transfers.find(source); found != m_request.transfers.end())
        transfer = found->second;
    return toneStep(transfer, m_request.untagged.contains(read));
}

std::string PlanBuilder::grade(const TimelineSegment& segment, bool still) {
    const std::string plain = still ? ",scale=out_color_matrix=bt709:out_range=tv,format=yuva420p" : "";
    if (!segment.color)
        return plain;
    const ColorGrade g = segment.color->clamped();
    if (g.manualIsIdentity() && (!g.filter || g.filterStrength < 0.005))
        return plain;
    const GradeTables& tables = m_request.gradeTables ? *m_request.gradeTables : unavailableGradeTables();
    const auto cube = tables.cube(g, 33);
    if (!cube) {
        if (!m_refusal)
            m_refusal = Error::internal("ยังส่งออกสีที่ปรับไว้ไม่ได้ในรุ่นนี้");
        return plain;
    }
    std::string path;
    if (const auto found = m_gradeCache.find(*cube); found != m_gradeCache.end()) {
        path = found->second;
    } else {
        path = m_lutFolder + "/" + ColorGradeLUT::fileName(*cube);
        m_luts[path] = *cube;
        m_gradeCache.emplace(*cube, path);
    }
    return colorStep(ColorGradeLUT::filterValue(path), still);
}

std::string PlanBuilder::drawTrack(const TimelineTrack& track, std::string onto) {
    std::string L = std::move(onto);
    const auto lane = m_laneEffects.find(track.id);
    const bool paintsHere = !m_request.appPaints && lane != m_laneEffects.end();
    const bool titled = std::any_of(m_request.titleLayers.begin(), m_request.titleLayers.end(),
                                    [&](const TitleLayer& layer) { return layer.under == track.id; });
    // The camera moves, once, under the first row that paints or carries titles.
    if (m_moveLanes && !m_moveDone && (titled || paintsHere)) {
        const std::string out = "mv" + integer(m_moveCounter++);
        if (auto moved = FFmpegEffects::pictureMove(m_shownEffects, W, H, fps, L, out)) {
            m_chains.push_back(std::move(*moved));
            L = out;
        }
        m_moveDone = true;
    }
    // The row's own painted effects.
    if (paintsHere) {
        const std::string g = integer(m_paintCounter++);
        FFmpegEffects::Painted painted = FFmpegEffects::paints(
            lane->second, W, H, fps, D, L, [&g](int i) { return "gfx" + g + "_" + integer(i); });
        m_chains.insert(m_chains.end(), painted.chains.begin(), painted.chains.end());
        L = painted.output;
    }
    // Title streams drawn by the app for this row.
    for (const TitleLayer& layer : m_request.titleLayers) {
        if (layer.under != track.id)
            continue;
        const std::string i = integer(static_cast<long long>(m_titlePlaceholders.size()));
        const std::string placeholder = "[TITLES" + i + ":v]";
        m_titlePlaceholders.emplace_back(placeholder, layer.list);
        std::string trim;
        if (m_request.piece && m_request.piece->start > 0)
            trim = ",trim=start=" + f6(m_request.piece->start - 0.25 / fps) + ",setpts=PTS-STARTPTS";
        m_chains.push_back(placeholder + "format=rgba," + m_fillCrop +
                           ",scale=out_color_matrix=bt709:out_range=tv,format=yuva420p,fps=" + f6(fps) +
                           ",setpts=PTS-STARTPTS" + trim + "[tl" + i + "]");
        m_chains.push_back("[" + L + "][tl" + i + "]overlay=0:0:eof_action=pass:format=auto[tlo" + i + "]");
        L = "tlo" + i;
    }
    std::vector<const TimelineSegment*> segments;
    for (const TimelineSegment& s : track.segments)
        if (s.state != SegmentState::ignored && !s.isGapClip())
            segments.push_back(&s);
    std::stable_sort(segments.begin(), segments.end(),
                     [](const auto* a, const auto* b) { return a->timelineStart < b->timelineStart; });
    const bool filled = track.kind == TrackKind::primaryVideo || track.kind == TrackKind::backgroundVideo;
    for (const TimelineSegment* s : segments)
        L = drawFree(*s, filled, L);
    return L;
}

std::string PlanBuilder::drawFree(const TimelineSegment& segment, bool filled, const std::string& onto) {
    const std::string n = integer(m_itemCounter);
    const double t0 = segment.timelineStart;
    const double t1 = segment.timelineStart + segment.duration;
    const Retimed r = retime(segment, 0, 0);
    const bool still = isStill(segment.sourceURL);
    const std::string file = readPath(segment);
    std::string P;
    if (still) {
        P = "[" + integer(m_inputs.input(file)) + ":v]loop=loop=-1:size=1:start=0,trim=duration=" +
            f6(segment.duration) + ",setpts=PTS-STARTPTS";
    } else {
        const PlanInputs::Read read = m_inputs.reading(file, r.start, r.end, true);
        P = "[" + integer(read.input) + ":v]trim=start=" + f6(r.start - read.seek) + ":end=" + f6(r.end - read.seek) +
            "," + r.setpts + tone(sourcePath(segment.sourceURL), file);
    }
    P += grade(segment, still);
    // A still is looped and cut to its length already; moving windows are cut
    // to their read length where the FFmpeg build pads them.
    const std::string cutLength = still ? std::string() : readLength(segment.duration);

    std::string S;
    Geometry g{"", "0", "0"};
    if (filled && !segment.hasCustomGeometry()) {
        S = m_fillCrop;
    } else if (filled) {
        S = m_fillNoCrop;
        g = geometry(segment, t0, true);
    } else {
        S = m_fit;
        g = geometry(segment, t0, false);
    }

    bool cut = false;
    if (!still) {
        if (const auto use = matte(segment, m_request.mattes)) {
            m_chains.push_back(P + ",fps=" + f6(fps) + cutLength + "," + S + "[ip" + n + "]");
            const PlanInputs::Read mread = m_inputs.reading(sourcePath(use->file), r.start, r.end, true);
            m_chains.push_back("[" + integer(mread.input) + ":v]trim=start=" + f6(r.start - mread.seek) +
                               ":end=" + f6(r.end - mread.seek) + "," + r.setpts + ",fps=" + f6(fps) + cutLength + "," +
                               S + ",format=yuv420p,extractplanes=y,lut=c0='clip((val-17.85)/0.86,0,255)'[im" + n + "]");
            for (std::string& c : cutChains("ip" + n, "im" + n, use->removal, "ic" + n, std::min(W, H) * 0.035))
                m_chains.push_back(std::move(c));
            m_chains.push_back("[ic" + n + "]setpts=PTS+" + f6(t0) + "/TB" + g.chain + "[o" + n + "]");
            cut = true;
        }
    }
    const std::string between = ":enable='between(t," + f6(t0) + "," + f6(t1) + ")':eof_action=pass[v" + n + "]";
    if (!cut) {
        const std::string F = filled ? S : framedFit(segment, m_fit);
        m_chains.push_back(P + ",fps=" + f6(fps) + cutLength + "," + F + ",setpts=PTS+" + f6(t0) + "/TB" + g.chain +
                           "[o" + n + "]");
        if (!filled) {
            if (auto shadow = frameShadow(segment, "o" + n, g.x, g.y, t0, m_itemCounter)) {
                for (std::string& c : shadow->first)
                    m_chains.push_back(std::move(c));
                const std::string Q = movedWithPicture(shadow->second);
                m_chains.push_back("[" + onto + "][" + Q + "]overlay=x=0:y=0" + between);
                ++m_itemCounter;
                return "v" + n;
            }
        }
    }
    if (m_moveLanes && m_moveDone) {
        // The picture beneath has been moved already: the item moves with it
        // on a transparent canvas of the whole frame.
        m_chains.push_back("color=c=black@0:s=" + integer(W) + "x" + integer(H) + ":r=" + f6(fps) +
                           ":d=" + f6(segment.duration + 1.0) + ",format=yuva420p,setpts=PTS+" + f6(t0) + "/TB[cz" +
                           n + "]");
        m_chains.push_back("[cz" + n + "][o" + n + "]overlay=x='" + g.x + "':y='" + g.y +
                           "':eval=frame:format=yuv420:eof_action=endall[cl" + n + "]");
        const std::string Q = movedWithPicture("cl" + n);
        m_chains.push_back("[" + onto + "][" + Q + "]overlay=x=0:y=0" + between);
    } else {
        m_chains.push_back("[" + onto + "][o" + n + "]overlay=x='" + g.x + "':y='" + g.y + "'" + between);
    }
    ++m_itemCounter;
    return "v" + n;
}

} // namespace rediv::FFmpegExport
