#include <algorithm>
#include <array>
#include <cmath>

#include "export/export_text.h"
#include "export/ffmpeg_transitions.h"

namespace rediv::FFmpegTransitions {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Card {
    std::optional<std::array<double, 9>> inv;
    double shade = 1;
    bool first = true;
    std::vector<double> box; // min x, min y, max x, max y
};

std::string map(const std::array<double, 9>& h) {
    return "st(5,(" + n(h[6]) + "*ld(0)+" + n(h[7]) + "*ld(1)+" + n(h[8]) + "));st(2,(" + n(h[0]) + "*ld(0)+" +
           n(h[1]) + "*ld(1)+" + n(h[2]) + ")/ld(5));st(3,(" + n(h[3]) + "*ld(0)+" + n(h[4]) + "*ld(1)+" + n(h[5]) +
           ")/ld(5))";
}

std::optional<std::string> inBox(const std::vector<const Card*>& cards) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    bool any = false;
    for (const Card* c : cards) {
        if (!c->inv)
            continue;
        any = true;
        x0 = std::min(x0, c->box[0]);
        y0 = std::min(y0, c->box[1]);
        x1 = std::max(x1, c->box[2]);
        y1 = std::max(y1, c->box[3]);
    }
    if (!any)
        return std::nullopt;
    return "between(ld(0)," + n(x0 - 1) + "," + n(x1 + 1) + ")*between(ld(1)," + n(y0 - 1) + "," + n(y1 + 1) + ")";
}

} // namespace

std::optional<std::array<double, 9>> homography(const std::array<std::pair<double, double>, 4>& from,
                                                const std::array<std::pair<double, double>, 4>& to) {
    double m[8][9];
    for (int i = 0; i < 4; ++i) {
        const auto [x, y] = from[static_cast<std::size_t>(i)];
        const auto [u, v] = to[static_cast<std::size_t>(i)];
        const double r0[9] = {x, y, 1, 0, 0, 0, -u * x, -u * y, u};
        const double r1[9] = {0, 0, 0, x, y, 1, -v * x, -v * y, v};
        std::copy(r0, r0 + 9, m[2 * i]);
        std::copy(r1, r1 + 9, m[2 * i + 1]);
    }
    for (int col = 0; col < 8; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 8; ++row)
            if (std::fabs(m[row][col]) > std::fabs(m[pivot][col]))
                pivot = row;
        if (!(std::fabs(m[pivot][col]) > 1e-12))
            return std::nullopt;
        if (pivot != col)
            std::swap(m[pivot], m[col]);
        for (int row = 0; row < 8; ++row) {
            if (row == col)
                continue;
            const double factor = m[row][col] / m[col][col];
            if (factor == 0)
                continue;
            for (int c = col; c < 9; ++c)
                m[row][c] -= factor * m[col][c];
        }
    }
    std::array<double, 9> h{};
    for (int k = 0; k < 8; ++k)
        h[static_cast<std::size_t>(k)] = m[k][8] / m[k][k];
    h[8] = 1;
    return h;
}

std::vector<std::string> flip(const Ctx& ctx) {
    const double W = ctx.W;
    const double H = ctx.H;
    const TransitionDirection dir = direction(ctx.kind, ctx.params).value_or(TransitionDirection::left);
    const double K = ctx.blur() * 0.4 * 1.6;
    const double J = std::max(ctx.duration, 0.05);
    auto ease = [&](double x) {
        if (TransitionTiming::isEased(ctx.kind, ctx.params))
            return curve(easing(ctx.kind, ctx.params), x);
        return 0.5 - 0.5 * std::cos(kPi * x);
    };
    auto card = [&](double p) {
        Card c;
        const double theta = kPi * p;
        const double phi = theta <= kPi / 2 ? theta : theta - kPi;
        const double cs = std::cos(phi);
        const double sn = std::sin(phi);
        c.first = theta <= kPi / 2;
        if (std::fabs(cs) <= 0.012)
            return c;
        const bool horizontal = isHorizontal(dir);
        const double sigma = dir == TransitionDirection::right || dir == TransitionDirection::down ? -1 : 1;
        const double Dc = 2.4 * std::max(W, H);
        const double S = 1 - 0.12 * std::sin(theta);
        const std::array<std::pair<double, double>, 4> corners{
            std::make_pair(-W / 2, -H / 2), std::make_pair(W / 2, -H / 2), std::make_pair(W / 2, H / 2),
            std::make_pair(-W / 2, H / 2)};
        std::array<std::pair<double, double>, 4> projected;
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto [X, Y] = corners[i];
            double z, fx, fy;
            if (horizontal) {
                z = sigma * X * sn;
                fx = X * cs;
                fy = Y;
            } else {
                z = -sigma * Y * sn;
                fx = X;
                fy = Y * cs;
            }
            const double L = Dc / (Dc - z);
            projected[i] = {W / 2 + fx * L * S, H / 2 + fy * L * S};
            minX = std::min(minX, projected[i].first);
            maxX = std::max(maxX, projected[i].first);
            minY = std::min(minY, projected[i].second);
            maxY = std::max(maxY, projected[i].second);
        }
        c.inv = homography(projected, {std::make_pair(0.0, 0.0), std::make_pair(W, 0.0), std::make_pair(W, H),
                                       std::make_pair(0.0, H)});
        c.shade = 1 - 0.45 * (1 - std::fabs(cs));
        c.box = {minX, minY, maxX, maxY};
        return c;
    };
    std::vector<std::vector<Card>> cards;
    for (const Frame& f : ctx.frames) {
        const double r = f.raw;
        const double M = K * ((1.0 / 30) / J) * std::min(6 * std::min(r, 1 - r), 1.0);
        std::vector<Card> frameCards;
        if (M < 0.004) {
            frameCards.push_back(card(ease(r)));
        } else {
            for (int j = 0; j < 5; ++j)
                frameCards.push_back(card(ease(std::clamp(r + (0.25 * j - 0.5) * M, 0.0, 1.0))));
        }
        cards.push_back(std::move(frameCards));
    }
    auto share = [&](bool side, const std::string& input, const GeqSide& window, const std::string& tag) {
        const std::string P = ctx.out + "_" + tag;
        std::vector<std::vector<std::string>> cardTerms(3);
        std::vector<std::vector<std::string>> backTerms(3);
        for (const std::vector<Card>& frameCards : cards) {
            const double w = 1.0 / static_cast<double>(frameCards.size());
            std::vector<const Card*> mine;
            for (const Card& c : frameCards)
                if (c.first == side)
                    mine.push_back(&c);
            for (int plane = 0; plane < 3; ++plane) {
                const double Nv = plane == 0 ? 16 : 128;
                std::string cardText;
                std::string mask;
                for (const Card* c : mine) {
                    if (c->inv) {
                        cardText += (cardText.empty() ? "" : "+") + std::string("(") + map(*c->inv) + ";if(" + kInside +
                                    "," + n(w) + "*(" + n(Nv) + "+(" + kSample + "-" + n(Nv) + ")*" + n(c->shade) +
                                    "),0))";
                        mask += (mask.empty() ? "" : "+") + std::string("(") + map(*c->inv) + ";" + n(w) + "*(1-" +
                                kInside + "))";
                    } else {
                        mask += (mask.empty() ? "" : "+") + n(w);
                    }
                }
                const auto box = inBox(mine);
                std::string cardTerm = "0";
                if (!cardText.empty())
                    cardTerm = "if(" + *box + "," + cardText + ",0)";
                std::string backTerm = "0";
                if (!mine.empty()) {
                    if (box)
                        mask = "if(" + *box + "," + mask + "," + n(w * static_cast<double>(mine.size())) + ")";
                    backTerm = "(" + mask + ")*(" + n(Nv) + "+(p(X,Y)-" + n(Nv) + ")*0.42)";
                }
                cardTerms[static_cast<std::size_t>(plane)].push_back(cardTerm);
                backTerms[static_cast<std::size_t>(plane)].push_back(backTerm);
            }
        }
        const std::string lo = ExportText::f6(window.lo);
        const std::string hi = ExportText::f6(window.hi);
        return std::vector<std::string>{
            "[" + input + "]format=yuv444p,split[" + P + "s][" + P + "y]",
            "[" + P + "y]gblur=sigma=" + ExportText::f6(std::max(0.05 * std::min(W, H), 0.01)) +
                ":steps=3:enable='between(t," + lo + "," + hi + ")'[" + P + "yb]",
            geqPass(P + "s", P + "g", kPixelPrefix, window, cardTerms),
            geqPass(P + "yb", P + "k", kPixelPrefix, window, backTerms),
            "[" + P + "g][" + P + "k]blend=all_expr='A+B':enable='between(t," + lo + "," + hi + ")'[" + P + "]"};
    };
    std::vector<std::string> lines = share(true, ctx.a, outgoingSide(ctx), "fa");
    for (std::string& line : share(false, ctx.b, incomingSide(ctx), "fb"))
        lines.push_back(std::move(line));
    lines.push_back("[" + ctx.out + "_fa][" + ctx.out + "_fb]xfade=transition=custom:expr='A+B':duration=" +
                    ExportText::f6(ctx.duration) + ":offset=" + ExportText::f6(ctx.offset) + "[" + ctx.out + "]");
    return lines;
}

} // namespace rediv::FFmpegTransitions
