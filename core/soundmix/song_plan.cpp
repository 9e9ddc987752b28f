// Which beats to jump back between, and how often, to lengthen a song.
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/rediv_format.h"
#include "base/saturating.h"
#include "soundmix/song_loop.h"

namespace rediv::MusicLoop {

namespace {

constexpr double kMinPiece = 0.05;
constexpr double kLandSlack = 0.05;
constexpr std::size_t kFirstJumps = 24;

struct Jump {
    std::size_t i = 0;
    std::size_t j = 0;
    double seconds = 0;
    double cost = 0;
    double phrase = 0;
};

struct Candidate {
    double score = std::numeric_limits<double>::infinity();
    const Jump* first = nullptr;
    std::int64_t times = 0;
    const Jump* second = nullptr;
};

double phrasePenalty(std::size_t step) {
    if (step % 16 == 0)
        return 0;
    return step % 8 == 0 ? 0.008 : 0.016;
}

// Every step's jumps, cheapest first; steps without jumps left out.
std::vector<std::vector<Jump>> jumpsByStep(const Analysis& a, std::size_t i0, double bar) {
    const std::size_t n = a.beats.size();
    const std::size_t m = n >= 32 ? std::min<std::size_t>(n / 8, 8) : 4;
    std::vector<std::vector<Jump>> steps;
    for (std::size_t s = 4; s < n; s += 4) {
        std::vector<Jump> jumps;
        for (std::size_t i = i0; i + s < n; ++i) {
            const std::size_t j = i + s;
            if (!(a.beats[j] <= a.audibleEnd - bar))
                continue;
            double sum = 0;
            double weights = 0;
            std::size_t used = 0;
            for (std::ptrdiff_t o = -std::ptrdiff_t(m); o < std::ptrdiff_t(m); ++o) {
                const std::ptrdiff_t x = std::ptrdiff_t(i) + o;
                const std::ptrdiff_t y = std::ptrdiff_t(j) + o;
                if (x < 0 || y >= std::ptrdiff_t(n))
                    continue;
                const double w = (o >= -1 && o <= 1) ? 2.0 : 1.0;
                sum += w * double(a.distance[std::size_t(x) * n + std::size_t(y)]);
                weights += w;
                ++used;
            }
            if (used >= m)
                jumps.push_back({i, j, a.beats[j] - a.beats[i], sum / weights, phrasePenalty(s)});
        }
        std::stable_sort(jumps.begin(), jumps.end(),
                         [](const Jump& x, const Jump& y) { return x.cost + x.phrase < y.cost + y.phrase; });
        if (!jumps.empty())
            steps.push_back(std::move(jumps));
    }
    return steps;
}

// The first jump after `first` in the first fitting step that covers `rest`.
const Jump* secondJump(const std::vector<std::vector<Jump>>& steps, const Jump& first, double rest,
                       double tolerance) {
    for (const std::vector<Jump>& jumps : steps) {
        const double cheapest = jumps.front().seconds;
        if (cheapest < rest - kLandSlack || cheapest - rest > tolerance)
            continue;
        for (const Jump& jump : jumps)
            if (jump.j > first.j && rest - kLandSlack <= jump.seconds && jump.seconds - rest <= tolerance)
                return &jump;
    }
    return nullptr;
}

} // namespace

double Plan::seconds() const {
    double total = 0;
    for (const Piece& piece : pieces)
        total += piece.end - piece.start;
    return total;
}

std::vector<double> Plan::seamTimes() const {
    std::vector<double> times;
    double at = 0;
    for (std::size_t p = 0; p + 1 < pieces.size(); ++p) {
        at += pieces[p].end - pieces[p].start;
        times.push_back(at);
    }
    return times;
}

std::string Plan::note(double songSeconds, double at) const {
    const std::vector<double> times = seamTimes();
    std::string list;
    for (std::size_t k = 0; k < times.size() && k < 4; ++k) {
        if (k > 0)
            list += ", ";
        list += RedivFormat::duration(times[k] + at);
    }
    if (pieces.size() >= 6)
        list += " …";
    std::string text = "เพลงยาว " + RedivFormat::duration(songSeconds) + " สั้นกว่าคลิป — ต่อตามจังหวะ " +
                       std::to_string(seams()) + " จุด (" + list + ")";
    text += endsNaturally ? " แล้วจบตรงท้ายเพลงจริง" : " · ไฟล์เพลงจบแบบตัดทันที จึงเฟดออกท้ายคลิป";
    if (cost > goodCost)
        text += " · เพลงนี้ท่อนซ้ำไม่เหมือนกันมาก รอยต่ออาจได้ยิน ลองฟังตรงนั้น";
    return text;
}

void trimStart(Plan& plan, double target) {
    if (plan.pieces.empty() || !std::isfinite(target))
        return;
    Piece& first = plan.pieces.front();
    first.start = std::max(0.0, first.start + (plan.seconds() - target));
}

std::optional<Plan> plan(const Analysis& a, double target, double from) {
    if (!std::isfinite(target) || !std::isfinite(from) || target > longestTarget)
        return std::nullopt;
    const std::vector<double>& b = a.beats;
    const std::size_t n = b.size();
    if (a.distance.size() != n * n)
        return std::nullopt;
    const double start0 = std::max(a.audibleStart, from);
    const double available = a.audibleEnd - start0;
    const double need = target - available;
    if (!(need > 0.25) || n < 8)
        return std::nullopt;
    const double period = (b.back() - b.front()) / double(n - 1);
    const double bar = 4 * period;
    const double tolerance = 1.01 * bar;
    const double minLoop = std::min(8.0, 0.4 * available);
    const auto firstAfter = std::find_if(b.begin(), b.end(), [&](double t) { return t >= start0 + tolerance; });
    if (firstAfter == b.end())
        return std::nullopt;
    const std::vector<std::vector<Jump>> steps = jumpsByStep(a, std::size_t(firstAfter - b.begin()), bar);

    // No second jump is longer than the longest of the steps' cheapest
    // jumps, so repeat counts that leave more than that are passed over.
    double longestSecond = 0;
    for (const std::vector<Jump>& jumps : steps)
        longestSecond = std::max(longestSecond, jumps.front().seconds);

    Candidate best;
    for (const std::vector<Jump>& jumps : steps)
        for (std::size_t k = 0; k < jumps.size() && k < kFirstJumps; ++k) {
            const Jump& j1 = jumps[k];
            std::int64_t repeats = 1;
            if (j1.seconds >= minLoop)
                repeats = std::max<std::int64_t>(1, saturatingCast<std::int64_t>(need / j1.seconds) + 1);
            std::int64_t l = 1;
            if (j1.seconds > 0)
                l = std::max<std::int64_t>(
                    1, saturatingCast<std::int64_t>(std::floor((need - kLandSlack - longestSecond) / j1.seconds)));
            for (; l <= repeats; ++l) {
                const double rest = need - double(l) * j1.seconds;
                if (rest < -tolerance)
                    break;
                if (rest <= kLandSlack) {
                    const double score = 0.02 * double(l - 1) + std::max(j1.cost, 0.0) + std::max(j1.phrase, 0.0);
                    if (score < best.score)
                        best = {score, &j1, l, nullptr};
                    continue;
                }
                if (const Jump* j2 = secondJump(steps, j1, rest, tolerance)) {
                    const double score =
                        0.02 * double(l) + std::max(j1.cost, j2->cost) + std::max(j1.phrase, j2->phrase);
                    if (score < best.score)
                        best = {score, &j1, l, j2};
                }
            }
        }
    if (!best.first)
        return std::nullopt;

    Plan out;
    const Jump& j1 = *best.first;
    out.pieces.push_back({start0, b[j1.j]});
    for (std::int64_t r = 1; r < best.times; ++r)
        out.pieces.push_back({b[j1.i], b[j1.j]});
    if (best.second) {
        out.pieces.push_back({b[j1.i], b[best.second->j]});
        out.pieces.push_back({b[best.second->i], a.audibleEnd});
    } else {
        out.pieces.push_back({b[j1.i], a.audibleEnd});
    }
    out.cost = std::max(j1.cost, best.second ? best.second->cost : 0.0);
    if (!a.tempo)
        out.crossfade = 1.0;
    else
        out.crossfade = out.cost <= goodCost ? std::min(0.25 * period, 0.12) : std::min(period, 0.8);
    out.tempo = a.tempo;
    out.endsNaturally = a.endsNaturally;
    trimStart(out, target);
    for (const Piece& piece : out.pieces)
        if (piece.end - piece.start <= kMinPiece)
            return std::nullopt;
    return out;
}

} // namespace rediv::MusicLoop
