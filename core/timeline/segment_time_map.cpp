#include "timeline/segment_time_map.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>

#include "base/saturating.h"

namespace rediv {

namespace {

constexpr std::int64_t kMaxTicks = std::numeric_limits<std::int64_t>::max();
constexpr std::size_t kCacheLimit = 513;
// Natural log of the fast-mute threshold 2.5.
constexpr double kLogFast = 0.9162907318741551;

std::int64_t roundTicks(double value) { return saturatingRound<std::int64_t>(value); }

// Cache key: the curve's five fields and the tick count, doubles by their
// bits so that the ordering is total even for odd stored values.
using CacheKey = std::vector<std::uint64_t>;

CacheKey keyOf(const SpeedCurve& curve, std::int64_t ticks) {
    CacheKey key;
    key.reserve(6 + 2 * curve.points.size());
    key.push_back(static_cast<std::uint64_t>(ticks));
    key.push_back(static_cast<std::uint64_t>(curve.preset));
    key.push_back(std::bit_cast<std::uint64_t>(curve.domainStart));
    key.push_back(std::bit_cast<std::uint64_t>(curve.domainEnd));
    key.push_back(curve.muteFast ? (*curve.muteFast ? 2 : 1) : 0);
    for (const SpeedPoint& point : curve.points) {
        key.push_back(std::bit_cast<std::uint64_t>(point.x));
        key.push_back(std::bit_cast<std::uint64_t>(point.speed));
    }
    return key;
}

struct MapCache {
    std::mutex lock;
    std::map<CacheKey, SegmentTimeMap> store;

    static MapCache& shared() {
        static MapCache cache;
        return cache;
    }
};

// The piece of `points` holding `value`: points[k] <= value < points[k + 1].
std::size_t findPiece(const std::vector<double>& points, double value) {
    std::size_t low = 0;
    std::size_t high = points.size() - 1;
    while (high - low >= 2) {
        const std::size_t mid = (low + high) / 2;
        if (value >= points[mid])
            low = mid;
        else
            high = mid;
    }
    return low;
}

std::vector<SegmentTimeMap::Range> fastRangesOf(const SegmentTimeMap::Integral& integral, double footprintSeconds,
                                                double total) {
    const std::size_t count = integral.logSpeeds.size();
    auto timeAt = [&](std::size_t i) { return footprintSeconds * integral.cumulative[i] / total; };
    std::vector<SegmentTimeMap::Range> runs;
    for (std::size_t i = 0; i < count;) {
        if (!(integral.logSpeeds[i] > kLogFast)) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j + 1 < count && integral.logSpeeds[j + 1] > kLogFast)
            ++j;
        if (timeAt(j) - timeAt(i) > 0.0005)
            runs.push_back({timeAt(i), timeAt(j)});
        i = j + 1;
    }
    std::vector<SegmentTimeMap::Range> merged;
    for (const SegmentTimeMap::Range& run : runs) {
        if (!merged.empty() && run.lower - merged.back().upper < 0.1)
            merged.back().upper = run.upper;
        else
            merged.push_back(run);
    }
    std::erase_if(merged, [](const SegmentTimeMap::Range& range) { return range.upper - range.lower < 0.08; });
    return merged;
}

} // namespace

SegmentTimeMap::Integral SegmentTimeMap::Integral::of(const SpeedCurve& curve, std::int64_t samples) {
    Integral integral;
    const std::int64_t n = std::max<std::int64_t>(samples, 0);
    const std::vector<double> slopes = SpeedCurve::tangents(curve.points);
    const double span = curve.domainEnd - curve.domainStart;
    integral.fractions.resize(static_cast<std::size_t>(n) + 1);
    integral.logSpeeds.resize(static_cast<std::size_t>(n) + 1);
    integral.cumulative.resize(static_cast<std::size_t>(n) + 1);
    for (std::int64_t i = 0; i <= n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const double u = n == 0 ? 0 : static_cast<double>(i) / static_cast<double>(n);
        integral.fractions[k] = u;
        integral.logSpeeds[k] = SpeedCurve::logSpeed(curve.points, slopes, curve.domainStart + u * span);
        if (i == 0) {
            integral.cumulative[k] = 0;
            continue;
        }
        integral.cumulative[k] = integral.cumulative[k - 1] +
                                 (std::exp(-integral.logSpeeds[k - 1]) + std::exp(-integral.logSpeeds[k])) / 2 /
                                     static_cast<double>(n);
    }
    return integral;
}

double SegmentTimeMap::inverseMeanSpeed(const SpeedCurve& curve) { return Integral::of(curve, 2048).total(); }

SegmentTimeMap SegmentTimeMap::build(const SpeedCurve& curve, std::int64_t footprintTicks) {
    const std::int64_t f = std::max<std::int64_t>(footprintTicks, 1);
    const std::int64_t n = f < 4096 ? 2048 : std::min<std::int64_t>(f / 2, 400000);
    const Integral integral = Integral::of(curve, n);
    const double total = std::max(integral.total(), 1e-9);
    const double fd = static_cast<double>(f);
    const double sourceTicks = fd / total;

    std::vector<std::pair<std::int64_t, std::int64_t>> breaks{{0, 0}};
    double lowest = integral.logSpeeds[0];
    double highest = lowest;
    for (std::int64_t i = 1; i < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const double y = integral.logSpeeds[k];
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        const std::int64_t c = roundTicks(integral.cumulative[k] * fd / total);
        const std::int64_t s = roundTicks(integral.fractions[k] * sourceTicks);
        const std::int64_t sinceLast = c - breaks.back().first;
        const double swing = highest - lowest;
        if (sinceLast < minPieceTicks || !(breaks.back().second < s))
            continue;
        if (!(swing > pieceLogStep || (swing > 0.000001 && sinceLast >= maxPieceTicks)))
            continue;
        breaks.emplace_back(c, s);
        lowest = y;
        highest = y;
    }

    const std::int64_t totalSource = std::max<std::int64_t>(roundTicks(sourceTicks), 1);
    while (breaks.size() >= 2 &&
           (f - breaks.back().first < minPieceTicks || breaks.back().second >= totalSource))
        breaks.pop_back();
    const std::int64_t lastSource = breaks.back().second;
    const std::int64_t afterLast = lastSource == kMaxTicks ? kMaxTicks : lastSource + 1;
    breaks.emplace_back(f, std::max(totalSource, afterLast));

    SegmentTimeMap map;
    map.clipTicks.emplace();
    map.sourceTicks.emplace();
    for (const auto& [c, s] : breaks) {
        map.clipTicks->push_back(c);
        map.sourceTicks->push_back(s);
        map.clip.push_back(static_cast<double>(c) / ticksPerSecond);
        map.source.push_back(static_cast<double>(s) / ticksPerSecond);
    }
    map.startSpeed = std::exp(integral.logSpeeds.front());
    map.endSpeed = std::exp(integral.logSpeeds.back());
    map.fastRanges = fastRangesOf(integral, fd / ticksPerSecond, total);
    return map;
}

SegmentTimeMap SegmentTimeMap::curve(const SpeedCurve& speedCurve, std::int64_t footprintTicks) {
    const std::int64_t ticks = std::max<std::int64_t>(footprintTicks, 1);
    MapCache& cache = MapCache::shared();
    CacheKey key = keyOf(speedCurve, ticks);
    {
        std::lock_guard guard(cache.lock);
        if (auto found = cache.store.find(key); found != cache.store.end())
            return found->second;
    }
    // Built outside the lock: two callers may build the same map, and the
    // second store replaces the first with an equal value.
    SegmentTimeMap map = build(speedCurve, ticks);
    std::lock_guard guard(cache.lock);
    if (cache.store.size() >= kCacheLimit)
        cache.store.clear();
    cache.store.insert_or_assign(std::move(key), map);
    return map;
}

SegmentTimeMap SegmentTimeMap::curve(const SpeedCurve& speedCurve, double duration) {
    const double seconds = std::isnan(duration) ? 0 : std::max(duration, 0.0);
    return curve(speedCurve, std::max<std::int64_t>(roundTicks(seconds * ticksPerSecond), 1));
}

SegmentTimeMap SegmentTimeMap::constant(double duration, double speed) {
    const double d = std::isnan(duration) ? 0 : std::max(duration, 0.0);
    const double s = speed > 0.01 ? speed : 0.01;
    SegmentTimeMap map;
    map.clip = {0, d};
    map.source = {0, d * s};
    map.startSpeed = s;
    map.endSpeed = s;
    return map;
}

std::int64_t SegmentTimeMap::pieceCount() const {
    return clip.empty() ? 0 : static_cast<std::int64_t>(clip.size()) - 1;
}

double SegmentTimeMap::sourceOffset(double t) const {
    if (clip.size() < 2)
        return 0;
    if (t <= 0)
        return t * startSpeed;
    if (t >= clip.back())
        return source.back() + (t - clip.back()) * tailSpeed();
    const std::size_t k = findPiece(clip, t);
    return source[k] + (t - clip[k]) / std::max(clip[k + 1] - clip[k], 1e-12) * (source[k + 1] - source[k]);
}

double SegmentTimeMap::clipTime(double s) const {
    if (source.size() < 2)
        return 0;
    if (s <= 0)
        return s / std::max(startSpeed, 1e-9);
    if (s >= source.back())
        return clip.back() + (s - source.back()) / std::max(tailSpeed(), 1e-9);
    const std::size_t k = findPiece(source, s);
    return clip[k] + (s - source[k]) / std::max(source[k + 1] - source[k], 1e-12) * (clip[k + 1] - clip[k]);
}

double SegmentTimeMap::pieceSpeed(double t) const {
    if (clip.size() < 2 || t <= 0)
        return startSpeed;
    if (t >= clip.back())
        return tailSpeed();
    const std::size_t k = findPiece(clip, t);
    return (source[k + 1] - source[k]) / std::max(clip[k + 1] - clip[k], 1e-12);
}

std::optional<std::vector<SegmentTimeMap::TickPiece>> SegmentTimeMap::tickPieces() const {
    if (!clipTicks || !sourceTicks || clipTicks->size() < 2 || sourceTicks->size() != clipTicks->size())
        return std::nullopt;
    std::vector<TickPiece> pieces;
    for (std::size_t k = 0; k + 1 < clipTicks->size(); ++k) {
        pieces.push_back({(*clipTicks)[k], (*clipTicks)[k + 1] - (*clipTicks)[k], (*sourceTicks)[k],
                          (*sourceTicks)[k + 1] - (*sourceTicks)[k]});
    }
    return pieces;
}

std::size_t SegmentTimeMap::cachedMapCount() {
    MapCache& cache = MapCache::shared();
    std::lock_guard guard(cache.lock);
    return cache.store.size();
}

void SegmentTimeMap::clearCache() {
    MapCache& cache = MapCache::shared();
    std::lock_guard guard(cache.lock);
    cache.store.clear();
}

} // namespace rediv
