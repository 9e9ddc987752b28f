#include "looks/overlay_placing.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/graphemes.h"
#include "looks/looks_text.h"

namespace rediv::OverlayPlacement {
namespace {

Rect centred(Point centre, Size size) {
    return {centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height};
}

double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

} // namespace

Choice best(const Piece& piece, const std::vector<std::vector<Zone>>& samples, const std::vector<Rect>& texts) {
    const Point from = piece.center;
    const double w = piece.size.width;
    const double h = piece.size.height;
    const Cost before = cost(centred(from, piece.size), samples, texts, piece.sticker);
    Choice choice{from, before, before};
    if (!(before.subject > 1 || before.hazard() - before.subject > 0.06))
        return choice;

    std::vector<double> heights;
    if (safeTop - h / 2 >= safeBottom + h / 2) {
        for (int k = 0;; ++k) {
            const double y = safeBottom + h / 2 + k * 0.01;
            if (y > safeTop - h / 2)
                break;
            heights.push_back(y);
        }
    } else {
        heights.push_back(from.y);
    }
    heights.push_back(from.y);

    std::vector<double> sideways{from.x};
    if (piece.sticker && 1 - safeSide - w / 2 >= safeSide + w / 2) {
        for (int k = 0;; ++k) {
            const double x = safeSide + w / 2 + k * 0.03;
            if (x > 1 - safeSide - w / 2)
                break;
            sideways.push_back(x);
        }
    }

    double bestScore = before.hazard();
    for (double x : sideways) {
        for (double y : heights) {
            const Point at{x, y};
            const Cost c = cost(centred(at, piece.size), samples, texts, piece.sticker);
            const double score = c.hazard() + 0.8 * distance(from, at);
            if (score < bestScore - 1e-9) {
                bestScore = score;
                choice.center = at;
                choice.after = c;
            }
        }
    }
    return choice;
}

Solution solve(const std::vector<Piece>& pieces, const std::map<UUID, std::vector<std::vector<Zone>>>& samples,
               const std::vector<TimedBox>& fixedTexts) {
    std::vector<std::size_t> order(pieces.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pieces[a].start < pieces[b].start; });
    std::vector<TimedBox> working = fixedTexts;
    Solution solution;
    static const std::vector<std::vector<Zone>> noFrames;
    for (std::size_t index : order) {
        const Piece& piece = pieces[index];
        std::vector<Rect> texts;
        for (const TimedBox& box : working)
            if (std::min(box.end, piece.end) - std::max(box.start, piece.start) > 0.05)
                texts.push_back(box.rect);
        const auto frames = samples.find(piece.id);
        const Choice choice = best(piece, frames == samples.end() ? noFrames : frames->second, texts);
        solution.centers[piece.id] = choice.center;
        solution.report.items.push_back({piece.text, piece.start, choice.before.mouth, choice.before.face,
                                         choice.before.text, choice.before.unsafe, choice.after.mouth,
                                         choice.after.face, choice.after.text, choice.after.unsafe});
        working.push_back({centred(choice.center, piece.size), piece.start, piece.end});
        if (distance(piece.center, choice.center) > 0.004)
            solution.report.moves.push_back({piece.id, piece.text, piece.start, piece.center, choice.center,
                                             reasons(choice.before, choice.after), choice.before.hazard(),
                                             choice.after.hazard()});
        if (choice.after.mouth + choice.after.face > 0.5)
            solution.report.unresolved.push_back("“" + Graphemes::prefix(piece.text, 24) + "” ที่ " +
                                                 printfNumber("%.1f", piece.start) + " วิ");
    }
    solution.report.checked = static_cast<std::int64_t>(pieces.size());
    return solution;
}

} // namespace rediv::OverlayPlacement
