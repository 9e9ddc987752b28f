#include <algorithm>
#include <cmath>

#include "base/saturating.h"
#include "color/color_auto.h"

namespace rediv::ColorAuto {

namespace {

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double roundTenth(double value) { return std::round(value * 10) / 10; }

std::string hundredths(double value) { return std::to_string(saturatingRound<std::int64_t>(value * 100)); }

// The shot under its grade in the report, measured over the mid tones of its
// ungraded colours, so the same pixels count before and after.
ColorStats measured(const ShotInput& shot, const ColorGrade& grade) {
    const std::vector<ColorPixel> raw = ColorMatch::pixelsOf(shot.frames, 2);
    std::vector<ColorFrame> gradedFrames;
    for (const ColorFrame& frame : shot.frames)
        gradedFrames.push_back(frame.graded(grade));
    return ColorStats::measure(ColorMatch::pixelsOf(gradedFrames, 2), ColorStats::midMask(raw));
}

void evenOut(const std::vector<const ShotInput*>& shots, Report& report) {
    std::vector<ColorStats> before;
    for (const ShotInput* shot : shots)
        before.push_back(measured(*shot, report.grades.at(shot->id)));
    std::vector<double> brightness, colourfulness;
    for (const ColorStats& s : before) {
        brightness.push_back(s.p50);
        colourfulness.push_back(s.chroma);
    }
    const double medianBrightness = medianOf(brightness);
    const double medianChroma = medianOf(colourfulness);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const std::vector<ColorPixel> p = thin(ColorMatch::pixelsOf(shots[i]->frames, 2), 1500);
        const std::optional<std::vector<bool>> mask = ColorStats::midMask(p);
        ColorGrade g = report.grades.at(shots[i]->id);
        auto under = [&](double saturation, double exposure) {
            ColorGrade trial = g;
            trial.saturation = saturation;
            trial.exposure = exposure;
            return ColorStats::measure(ColorMatch::graded(p, trial), mask);
        };
        const double chromaGoal = before[i].chroma + (medianChroma - before[i].chroma) * 0.5;
        const double s = bisect(std::max(g.saturation - 15, -100.0), std::min(g.saturation + 15, 100.0), chromaGoal,
                                [&](double v) { return under(v, g.exposure).chroma; });
        const double e = bisect(std::max(g.exposure - 25, -100.0), std::min(g.exposure + 25, 100.0),
                                medianBrightness, [&](double v) { return under(s, v).p50; });
        g.saturation = roundTenth(s);
        g.exposure = roundTenth(e);
        report.grades.insert_or_assign(shots[i]->id, g.clamped());
    }
    std::vector<ColorStats> after;
    for (const ShotInput* shot : shots)
        after.push_back(measured(*shot, report.grades.at(shot->id)));
    report.match = std::pair{ColorMatch::Spread::of(before), ColorMatch::Spread::of(after)};
}

} // namespace

Report run(const std::vector<ShotInput>& shots, bool match, const std::optional<ColorFilter>& mood,
           const std::map<UUID, bool>& facePriority, const std::map<UUID, FaceBoxes>& faces) {
    Report report;
    for (const ShotInput& shot : shots) {
        if (shot.frames.empty()) {
            ++report.unread;
            continue;
        }
        std::optional<FaceBoxes> boxes;
        if (auto found = faces.find(shot.id); found != faces.end())
            boxes = found->second;
        std::optional<bool> skin;
        if (auto found = facePriority.find(shot.id); found != facePriority.end())
            skin = found->second;
        std::optional<Result> result = analyze(shot.frames, boxes, shot.grade, mood, skin, 2);
        if (!result)
            continue;
        if (!result->noSignal)
            report.grades.insert_or_assign(shot.id, result->grade);
        report.results.insert_or_assign(shot.id, std::move(*result));
    }
    std::vector<const ShotInput*> graded;
    for (const ShotInput& shot : shots) {
        if (report.grades.contains(shot.id))
            graded.push_back(&shot);
    }
    if (match && graded.size() >= 2)
        evenOut(graded, report);
    return report;
}

std::string Report::summary() const {
    if (results.empty())
        return "อ่านภาพจากช็อตไม่ได้";
    if (results.size() == 1)
        return results.begin()->second.summary();
    std::int64_t ok = 0, neutral = 0, dark = 0;
    for (const auto& [id, result] : results) {
        if (result.noSignal) {
            ++dark;
            continue;
        }
        ++ok;
        neutral += result.method.kind == WBMethod::Kind::neutral;
    }
    std::string line = "ปรับอัตโนมัติ " + std::to_string(ok) + " ช็อต";
    if (neutral > 0)
        line += " · WB จากพื้นที่สีเทา/ขาว " + std::to_string(neutral) + " ช็อต";
    if (ok - neutral > 0)
        line += " · ไม่พบพื้นที่สีเทา/ขาว " + std::to_string(ok - neutral) + " ช็อต — WB จากค่าเฉลี่ย (แก้ครึ่งทาง)";
    line += " · ความสว่างเทียบเทากลาง";
    if (match) {
        line += " · ให้ทุกช็อตเข้ากัน: ความสว่างต่างกัน " + hundredths(match->first.brightness) + " → " +
                hundredths(match->second.brightness) + " · ความสดต่างกัน " + hundredths(match->first.chroma) +
                " → " + hundredths(match->second.chroma);
    }
    if (dark > 0)
        line += " · มืด/ขาวเกินกว่าจะวัด " + std::to_string(dark) + " ช็อต (ไม่ได้ปรับ)";
    if (unread > 0)
        line += " · อ่านภาพไม่ได้ " + std::to_string(unread) + " ช็อต";
    return line;
}

} // namespace rediv::ColorAuto
