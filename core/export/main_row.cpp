#include "export/plan_builder.h"

#include <algorithm>
#include <cmath>

#include "export/export_paths.h"
#include "export/export_text.h"
#include "export/ffmpeg_transitions.h"
#include "export/mattes.h"
#include "export/retiming.h"

namespace rediv::FFmpegExport {

namespace {

using ExportText::f6;
using ExportText::integer;

constexpr double kLongestJoin = 60;

std::string num(std::size_t k) { return integer(static_cast<long long>(k)); }

bool seeThroughRemoval(const TimelineSegment& s, const std::map<MatteKey, std::string>& mattes) {
    return s.backgroundRemoval && s.backgroundRemoval->fill == BackgroundRemoval::Fill::none &&
           mattes.contains(MatteKey{s.sourceURL, s.backgroundRemoval->mode});
}

} // namespace

std::string PlanBuilder::mainRow() {
    if (!m_mainIndex)
        return "";
    const TimelineTrack& mainTrack = m_doc.tracks[*m_mainIndex];
    for (const TimelineSegment& s : mainTrack.segments)
        if (s.state != SegmentState::ignored)
            m_mainRow.push_back(s);
    std::stable_sort(m_mainRow.begin(), m_mainRow.end(),
                     [](const auto& a, const auto& b) { return a.timelineStart < b.timelineStart; });
    while (!m_mainRow.empty() && m_mainRow.back().isGapClip())
        m_mainRow.pop_back();
    if (m_mainRow.empty())
        return "";
    const std::size_t n = m_mainRow.size();
    double mainEnd = 0;
    for (const TimelineSegment& s : m_mainRow)
        mainEnd = std::max(mainEnd, s.timelineStart + s.duration);

    for (std::size_t i : m_visible) {
        if (i <= *m_mainIndex)
            continue;
        const auto& segs = m_doc.tracks[i].segments;
        if (std::any_of(segs.begin(), segs.end(),
                        [](const TimelineSegment& s) { return s.state != SegmentState::ignored && !s.isGapClip(); }))
            m_lanes.push_back(i);
    }

    // 1. Handles.
    for (std::size_t t = 0; t + 1 < n; ++t) {
        std::optional<double> tail;
        if (const auto found = m_request.durations.find(sourcePath(m_mainRow[t].sourceURL));
            found != m_request.durations.end())
            tail = found->second - m_mainRow[t].sourceTimeAtClipTime(m_mainRow[t].duration);
        TransitionHandles h = TimelineTrack::transitionHandles(m_mainRow[t], m_mainRow[t + 1], tail);
        // xfade refuses a window past 60 s: a longer one is shortened on both sides alike.
        if (const double length = h.preRoll + h.postRoll; length > kLongestJoin) {
            h.preRoll *= kLongestJoin / length;
            h.postRoll *= kLongestJoin / length;
        }
        m_handles.push_back(h);
    }
    auto pre = [&](std::size_t k) { return k >= 1 ? m_handles[k - 1].preRoll : 0.0; };
    auto post = [&](std::size_t k) { return k + 2 <= n ? m_handles[k].postRoll : 0.0; };

    // 2. Under-layer decision.
    const double X = D - mainEnd;
    const double half = 0.5 / fps;
    bool seeThrough = false;
    for (std::size_t k = 0; k < n && !seeThrough; ++k) {
        const TimelineSegment& s = m_mainRow[k];
        seeThrough = s.isGapClip() || s.hasCustomGeometry() || dipsThroughLane(k) || (k >= 1 && dipsThroughLane(k - 1)) ||
                     seeThroughRemoval(s, m_request.mattes);
    }
    const bool underWanted = !m_lanes.empty() && (X > half || seeThrough);

    // The under layer is built only when some piece takes from it: an unused
    // label would make FFmpeg refuse the graph.
    bool anyPiece = X > half;
    for (std::size_t k = 0; k < n && !anyPiece; ++k) {
        const TimelineSegment& s = m_mainRow[k];
        if (s.isGapClip()) {
            anyPiece = true;
            continue;
        }
        if (m_request.missing.contains(sourcePath(s.sourceURL)))
            continue;
        anyPiece = s.hasCustomGeometry() || dipsThroughLane(k) || (k >= 1 && dipsThroughLane(k - 1)) ||
                   (matte(s, m_request.mattes) && s.backgroundRemoval->fill == BackgroundRemoval::Fill::none);
    }
    std::optional<std::string> underLabel;
    if (underWanted && anyPiece) {
        m_chains.push_back("color=c=black:s=" + integer(W) + "x" + integer(H) + ":r=" + f6(fps) + ":d=" + f6(D + 2.0) +
                           ",format=yuv420p,settb=AVTB[under0]");
        std::string label = "under0";
        for (auto it = m_lanes.rbegin(); it != m_lanes.rend(); ++it)
            label = drawTrack(m_doc.tracks[*it], label);
        underLabel = label;
    }
    std::vector<PieceRange> pieces;

    for (std::size_t k = 0; k < n; ++k) {
        const TimelineSegment& s = m_mainRow[k];
        const std::string K = num(k);
        if (s.isGapClip()) {
            pieces.push_back({"m" + K + "u", s.timelineStart, s.duration});
            m_chains.push_back("[m" + K + "u]format=yuv420p,settb=AVTB[m" + K + "]");
            continue;
        }
        const std::string source = sourcePath(s.sourceURL);
        if (m_request.missing.contains(source)) {
            m_chains.push_back("color=c=black:s=" + integer(W) + "x" + integer(H) + ":r=" + f6(fps) +
                               ":d=" + f6(pre(k) + s.duration + post(k)) + ",format=yuv420p,settb=AVTB[m" + K + "]");
            continue;
        }
        const Retimed r = retime(s, pre(k), post(k));
        const std::string file = readPath(s);
        const PlanInputs::Read read = m_inputs.reading(file, r.start, r.end, false);
        const std::string& scale = s.hasCustomGeometry() ? m_fillNoCrop : m_fillCrop;
        const double length = pre(k) + s.duration + post(k);
        std::string chain = "[" + integer(read.input) + ":v]trim=start=" + f6(r.start - read.seek) +
                            ":end=" + f6(r.end - read.seek) + "," + r.setpts + tone(source, file) + ",fps=" + f6(fps) +
                            readLength(length) + "," + scale + grade(s, false);
        std::optional<std::string> under;
        // 5. Cut-out.
        if (const auto cut = matte(s, m_request.mattes)) {
            m_chains.push_back(chain + "[cp" + K + "]");
            const PlanInputs::Read mread = m_inputs.reading(sourcePath(cut->file), r.start, r.end, false);
            m_chains.push_back("[" + integer(mread.input) + ":v]trim=start=" + f6(r.start - mread.seek) +
                               ":end=" + f6(r.end - mread.seek) + "," + r.setpts + ",fps=" + f6(fps) +
                               readLength(length) + "," + scale +
                               ",format=yuv420p,extractplanes=y,lut=c0='clip((val-17.85)/0.86,0,255)'[cm" + K + "]");
            for (std::string& c :
                 cutChains("cp" + K, "cm" + K, cut->removal, "cc" + K, std::min(W, H) * 0.035))
                m_chains.push_back(std::move(c));
            chain = "[cc" + K + "]null";
            if (cut->removal.fill == BackgroundRemoval::Fill::none)
                under = "u" + K;
        }
        // 6. Dips through the lanes, then the finish.
        std::string fades;
        if (k >= 1 && dipsThroughLane(k - 1)) {
            const double h = (m_handles[k - 1].preRoll + m_handles[k - 1].postRoll) * 0.5;
            fades += ",fade=t=in:st=" + f6(h) + ":d=" + f6(std::max(h, 0.001)) + ":alpha=1";
        }
        if (dipsThroughLane(k)) {
            const double h = (m_handles[k].preRoll + m_handles[k].postRoll) * 0.5;
            fades += ",fade=t=out:st=" + f6(pre(k) + s.duration - m_handles[k].preRoll) +
                     ":d=" + f6(std::max(h, 0.001)) + ":alpha=1";
        }
        if (!fades.empty() && !under)
            under = "u" + K;
        if (s.hasCustomGeometry()) {
            const Geometry g = geometry(s, pre(k), true);
            m_chains.push_back(chain + g.chain + fades + "[g" + K + "]");
            pieces.push_back({"b" + K, s.timelineStart - pre(k), length + 1.0});
            m_chains.push_back("[b" + K + "][g" + K + "]overlay=x='" + g.x + "':y='" + g.y +
                               "':eval=frame:shortest=1,format=yuv420p,settb=AVTB[m" + K + "]");
        } else if (under) {
            pieces.push_back({*under, s.timelineStart - pre(k), length + 1.0});
            m_chains.push_back(chain + (fades.empty() ? std::string() : ",format=yuva420p" + fades) + "[gc" + K + "]");
            m_chains.push_back("[" + *under + "][gc" + K +
                               "]overlay=shortest=1:format=auto,format=yuv420p,settb=AVTB[m" + K + "]");
        } else {
            m_chains.push_back(chain + ",format=yuv420p,settb=AVTB[m" + K + "]");
        }
    }
    // 7. Tail piece.
    if (X > half)
        pieces.push_back({"mtail", mainEnd, X});

    // 8. Pieces.
    if (underLabel) {
        std::string split = "[" + *underLabel + "]split=" + num(pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i)
            split += "[lw" + num(i) + "]";
        m_chains.push_back(split);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const double start = std::max(pieces[i].start, 0.0);
            m_chains.push_back("[lw" + num(i) + "]trim=start=" + f6(start) + ":end=" + f6(start + pieces[i].length) +
                               ",setpts=PTS-STARTPTS[" + pieces[i].label + "]");
        }
    } else {
        for (const PieceRange& piece : pieces)
            m_chains.push_back("color=c=black:s=" + integer(W) + "x" + integer(H) + ":r=" + f6(fps) +
                               ":d=" + f6(piece.length) + ",format=yuv420p[" + piece.label + "]");
    }

    // 9. Joins.
    std::string joined = "m0";
    for (std::size_t t = 0; t + 1 < n; ++t) {
        const double d = m_handles[t].preRoll + m_handles[t].postRoll;
        const double cut = m_mainRow[t].timelineStart + m_mainRow[t].duration;
        const double offset = cut - m_handles[t].preRoll;
        const std::string out = "j" + num(t);
        const std::string next = "m" + num(t + 1);
        if (dipsThroughLane(t)) {
            m_chains.push_back("[" + joined + "][" + next + "]xfade=transition=custom:expr='if(gte(P,0.5),A,B)':duration=" +
                               f6(d) + ":offset=" + f6(offset) + "[" + out + "]");
        } else if (d > 0.0005) {
            const TransitionKind kind = m_mainRow[t].transitionKind;
            const bool later = FFmpegTransitions::hasFFmpegFullFramePass(kind);
            if (later)
                m_fullFrames.push_back({kind, m_mainRow[t].transitionParams, offset, cut + m_handles[t].postRoll});
            FFmpegTransitions::Ctx ctx;
            ctx.frames = FFmpegTransitions::frames(offset, d, fps);
            if (ctx.frames.size() < 2) {
                m_chains.push_back(FFmpegTransitions::fadeLine(joined, next, d, offset, out));
            } else if (!FFmpegTransitions::isBuilt(kind)) {
                m_refusal = Error::internal("ยังส่งออกทรานสิชัน \"" + std::string(label(kind)) + "\" ไม่ได้ในรุ่นนี้");
                return joined;
            } else {
                ctx.kind = kind;
                ctx.params = m_mainRow[t].transitionParams;
                ctx.W = W;
                ctx.H = H;
                ctx.fps = fps;
                ctx.offset = offset;
                ctx.duration = d;
                ctx.a = joined;
                ctx.b = next;
                ctx.out = out;
                for (std::string& line : FFmpegTransitions::chains(ctx, later))
                    m_chains.push_back(std::move(line));
            }
        } else {
            m_chains.push_back("[" + joined + "][" + next + "]concat=n=2:v=1:a=0[" + out + "]");
        }
        joined = out;
    }

    // 10. Tail join.
    if (X > half) {
        m_chains.push_back("[mtail]format=yuv420p,settb=AVTB[mtail2]");
        m_chains.push_back("[" + joined + "][mtail2]concat=n=2:v=1:a=0[mjoined]");
        joined = "mjoined";
    }
    return joined;
}

} // namespace rediv::FFmpegExport
