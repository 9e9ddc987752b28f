#include "looks/overlay_placing.h"

#include <algorithm>
#include <cmath>

#include "base/graphemes.h"
#include "looks/looks_text.h"
#include "timeline/timeline_document.h"

namespace rediv::OverlayPlacement {
namespace {

constexpr double safeWidth = 0.94;

std::optional<Rect> unitBox(const OverlayItem& item, double W, double H) {
    const std::optional<Rect> box = inkBox(item, W, H);
    if (!box)
        return std::nullopt;
    return Rect{box->x / W, box->y / H, box->width / W, box->height / H};
}

// Rounded to hundredths, halves away from zero.
double hundredths(double t) { return std::round(100 * t) / 100; }

} // namespace

std::vector<double> sampleTimes(double start, double end) {
    const double inset = 0.25 * (end - start) < 0.1 ? 0.25 * (end - start) : 0.1;
    const double lo = start + inset;
    const double hi = end - inset;
    if (!(hi > lo))
        return {(start + end) / 2};
    // Limited as a double first: a huge span must not overflow the integer.
    const double wanted = std::min(std::max(std::ceil((hi - lo) / 0.75) + 1, 2.0), 6.0);
    const int n = static_cast<int>(wanted);
    std::vector<double> times;
    for (int k = 0; k < n; ++k)
        times.push_back(lo + (hi - lo) * k / (n - 1));
    return times;
}

Report place(TimelineDocument& document, const std::optional<std::set<UUID>>& ids, const ZoneProbe& probe,
             std::stop_token stop) {
    const double W = document.renderSize.width;
    const double H = document.renderSize.height;
    if (!(W > 0) || !(H > 0)) {
        Report report;
        report.note = "ไม่มีขนาดภาพ";
        return report;
    }
    const std::vector<OverlayItem> visible = document.visibleOverlays();
    std::vector<const OverlayItem*> candidates;
    for (const OverlayItem& item : visible)
        if (isPlaceable(item) && (!ids || ids->contains(item.id)))
            candidates.push_back(&item);
    if (candidates.empty())
        return Report{};

    std::vector<Piece> pieces;
    std::vector<std::string> resized;
    std::set<UUID> pieceIDs;
    for (const OverlayItem* candidate : candidates) {
        const double end = candidate->start + candidate->duration;
        if (!std::isfinite(candidate->start) || !std::isfinite(end))
            continue;
        std::optional<Rect> box = unitBox(*candidate, W, H);
        if (!box)
            continue;
        if (candidate->titleStyle == TitleStyle::fullBar)
            box = Rect{(1 - safeWidth) / 2, box->y, std::min(box->width, safeWidth), box->height};
        if (box->width > safeWidth) {
            auto stored = std::find_if(document.overlays.begin(), document.overlays.end(),
                                       [&](const OverlayItem& item) { return item.id == candidate->id; });
            if (stored != document.overlays.end()) {
                const double F0 = candidate->fontSizePct;
                for (int pass = 0; pass < 3; ++pass) {
                    const double factor = std::max(0.55 * F0 / stored->fontSizePct, 0.97 * safeWidth / box->width);
                    stored->fontSizePct *= factor;
                    stored->widthPct *= factor;
                    const std::optional<Rect> measured = unitBox(*stored, W, H);
                    if (!measured)
                        break;
                    box = measured;
                    if (box->width <= safeWidth)
                        break;
                }
                resized.push_back("“" + Graphemes::prefix(stored->text, 24) + "” ตัวอักษร ×" +
                                  printfNumber("%.2f", stored->fontSizePct / F0) + " ให้พอดีจอ");
            }
        }
        pieces.push_back({candidate->id, candidate->text, candidate->start, end,
                          {candidate->centerX, candidate->centerY}, {box->width, box->height},
                          isSticker(*candidate)});
        pieceIDs.insert(candidate->id);
    }

    std::vector<OverlayItem> staying;
    for (const OverlayItem& item : visible)
        if (item.kind != OverlayKind::image && !pieceIDs.contains(item.id))
            staying.push_back(item);
    std::vector<TimedBox> obstacles;
    for (TimedBox box : obstacleBoxes(staying, W, H)) {
        if (!std::isfinite(box.start) || !std::isfinite(box.end))
            continue;
        box.rect = {box.rect.x / W, box.rect.y / H, box.rect.width / W, box.rect.height / H};
        obstacles.push_back(box);
    }

    const double duration = document.duration();
    std::map<UUID, std::vector<double>> pieceTimes;
    std::set<double> allTimes;
    for (const Piece& piece : pieces) {
        std::vector<double>& times = pieceTimes[piece.id];
        for (double t : sampleTimes(piece.start, std::min(piece.end, duration))) {
            t = hundredths(t);
            // A time that is not finite is never asked for, so no NaN keys the map.
            if (!std::isfinite(t))
                continue;
            times.push_back(t);
            allTimes.insert(t);
        }
    }
    const TimedZones zones = probe(std::vector<double>(allTimes.begin(), allTimes.end()), stop);

    std::map<UUID, std::vector<std::vector<Zone>>> samples;
    for (const Piece& piece : pieces) {
        std::vector<std::vector<Zone>>& frames = samples[piece.id];
        for (double t : pieceTimes[piece.id])
            if (auto found = zones.find(t); found != zones.end())
                frames.push_back(found->second);
    }

    Solution solution = solve(pieces, samples, obstacles);
    Report report = std::move(solution.report);
    report.frames = static_cast<std::int64_t>(zones.size());
    if (report.frames == 0)
        report.note = "อ่านภาพใต้ไตเติลไม่ได้ — ตรวจแค่ตัวหนังสือซ้อนกันและขอบปลอดภัย";
    report.resized = std::move(resized);
    for (OverlayItem& item : document.overlays) {
        if (auto centre = solution.centers.find(item.id); centre != solution.centers.end()) {
            item.centerX = centre->second.x;
            item.centerY = centre->second.y;
        }
    }
    return report;
}

} // namespace rediv::OverlayPlacement
