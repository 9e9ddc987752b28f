// The zoom moves on one main-track shot and the shot a zoom command acts on.

#include <algorithm>
#include <cmath>

#include "base/rediv_format.h"
#include "picture/cut_style_advisor.h"
#include "picture/scale_keyframes.h"
#include "picture/shot_zoom.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

using ShotZoom::Move;
using ShotZoom::Outcome;

constexpr double kSmoothRamp = 0.35;

std::string tooLittleTimeAfter(const std::string& shot) {
    return shot + ": เหลือเวลาหลังหัวอ่านน้อยเกินไป — เลื่อนหัวอ่านมาก่อนจบช็อตอีกนิด";
}

// The playing main-track shots in order (pointers into the document).
std::vector<const TimelineSegment*> playingMainShots(const TimelineDocument& document) {
    std::vector<const TimelineSegment*> shots;
    if (const std::optional<std::size_t> main = document.primaryIndex()) {
        for (const TimelineSegment& segment : document.tracks[*main].segments) {
            if (segment.isActive())
                shots.push_back(&segment);
        }
    }
    return shots;
}

ShotZoom::Target targetOf(const std::vector<const TimelineSegment*>& shots, std::size_t index, bool fromSelection) {
    const TimelineSegment& shot = *shots[index];
    return {shot.id, static_cast<int>(index + 1), shot.timelineStart, shot.timelineEnd(), fromSelection};
}

Outcome slowZoom(TimelineDocument& document, const UUID& id, Move move, ShotZoom::Strength strength,
                 const std::string& shotName) {
    TimelineSegment& shot = *document.findSegment(id);
    if (shot.duration < 0.4)
        return Outcome::refused(shotName + " สั้นเกินไปสำหรับซูมช้าๆ ทั้งช็อต (ต้องยาว 0.4 วิขึ้นไป)");
    const double D = 1 + ShotZoom::drift(strength);
    const bool push = move == Move::push;
    std::erase_if(shot.keyframes, isScaleKeyframe);
    shot.keyframes.push_back(scaleKeyframe(0, push ? 1.0 : D));
    shot.keyframes.push_back(scaleKeyframe(shot.duration, push ? D : 1.0));
    shot.scale = 1.0;
    shot.provenance = Provenance::manual;
    if (push)
        return Outcome::done("ค่อยๆ ซูมเข้าทั้งช็อต",
                             "ใส่ค่อยๆ ซูมเข้า 100% → " + CutStyleAdvisor::pct(D) + " ตลอด" + shotName);
    return Outcome::done("ค่อยๆ ซูมออกทั้งช็อต", "ใส่ค่อยๆ ซูมออก " + CutStyleAdvisor::pct(D) + " → 100% ตลอด" + shotName);
}

} // namespace

ShotZoom::Outcome TimelineDocument::applyShotZoom(ShotZoom::Move move, ShotZoom::Strength strength,
                                                  const UUID& segmentID, double playhead) {
    const std::vector<const TimelineSegment*> shots = playingMainShots(*this);
    const auto found = std::find_if(shots.begin(), shots.end(), [&](const TimelineSegment* s) { return s->id == segmentID; });
    if (found == shots.end())
        return Outcome::refused(std::string(ShotZoom::noShot));
    const TimelineSegment shot = **found;
    const std::string name = targetOf(shots, static_cast<std::size_t>(found - shots.begin()), false).name();
    if (shot.splitPrior)
        return Outcome::refused(name + " อยู่ในแบ่งจอ — เลิกแบ่งจอก่อน แล้วค่อยใส่ซูม");

    const double start = shot.timelineStart;
    const double end = shot.timelineEnd();
    const bool usable = start + 0.05 <= playhead && playhead <= end - 0.05;
    const double u = usable ? playhead : start + 0.5 * shot.duration;
    const double clip = std::min(std::max(u - start, 0.0), shot.duration);
    const double Z = shot.value(KeyframeProperty::scale, clip);
    const std::string T = RedivFormat::timecode(u);

    switch (move) {
    case Move::punchIn: {
        const double S = ShotZoom::punchScale(strength);
        if (!(Z < S - 0.01))
            return Outcome::refused(name + ": ตรง " + T + " ภาพซูมอยู่ " + CutStyleAdvisor::pct(Z) +
                                    " แล้ว — เลือกแรงกว่านี้ หรือกด “ซูมกลับ 100%”");
        if (!punchInSmooth(u, S, kSmoothRamp))
            return Outcome::refused(tooLittleTimeAfter(name));
        return Outcome::done("ซูมเข้านุ่ม", "ใส่ซูมเข้านุ่ม " + CutStyleAdvisor::pct(S) + " ที่ " + name + " ตรง " + T);
    }
    case Move::easeBack:
        if (!(Z > 1.01))
            return Outcome::refused(name + ": ตรง " + T + " ภาพยังไม่ได้ซูม — ไม่มีอะไรให้ถอยกลับ");
        if (!punchInSmooth(u, 1.0, kSmoothRamp))
            return Outcome::refused(tooLittleTimeAfter(name));
        return Outcome::done("ซูมออกนุ่ม", "ใส่ซูมกลับ 100% ที่ " + name + " ตรง " + T);
    case Move::cutIn: {
        if (Z > 1.01)
            return Outcome::refused(name + ": ตรง " + T + " ภาพซูมอยู่ " + CutStyleAdvisor::pct(Z) +
                                    " แล้ว — กด “เอาซูมออก” ก่อน ถ้าจะเริ่มใหม่");
        const double S = ShotZoom::cutScale(strength);
        if (!cutIn(u, S))
            return Outcome::refused(name + ": ตัดซูมตรง " + T + " ไม่ได้");
        return Outcome::done("ตัดซูมเข้า (cut-in)",
                             "ใส่ซูมเข้าทันที " + CutStyleAdvisor::pct(S) + " ที่ " + name + " ตั้งแต่ " + T);
    }
    case Move::push:
    case Move::pull: return slowZoom(*this, segmentID, move, strength, name);
    case Move::remove: {
        const std::optional<std::string> zoom = zoomLabel(shot);
        if (!zoom || !removeZoom(segmentID))
            return Outcome::refused(name + " ไม่มีซูมให้เอาออก");
        return Outcome::done("เอาซูมออก", "เอาซูมออกจาก" + name + "แล้ว (เดิม: " + *zoom + ")");
    }
    }
    return Outcome::refused(std::string(ShotZoom::noShot));
}

std::optional<ShotZoom::Target> TimelineDocument::shotZoomTarget(const std::set<UUID>& selection,
                                                                 double playhead) const {
    if (!primaryIndex())
        return std::nullopt;
    const std::vector<const TimelineSegment*> shots = playingMainShots(*this);
    if (selection.size() == 1) {
        for (std::size_t i = 0; i < shots.size(); ++i) {
            if (shots[i]->id == *selection.begin())
                return targetOf(shots, i, true);
        }
    }
    for (std::size_t i = 0; i < shots.size(); ++i) {
        if (shots[i]->timelineStart <= playhead && playhead < shots[i]->timelineEnd())
            return targetOf(shots, i, false);
    }
    // The playhead parked on the very end of the timeline.
    if (!shots.empty() && std::fabs(playhead - shots.back()->timelineEnd()) < 0.002)
        return targetOf(shots, shots.size() - 1, false);
    return std::nullopt;
}

} // namespace rediv
