#include "timeline/speed_curve.h"

#include <algorithm>
#include <cmath>

namespace rediv {

namespace {

struct PresetRow {
    std::string_view raw;
    std::string_view thai;
    std::string_view english;
    std::string_view summary;
    std::vector<SpeedPoint> points;
};

const std::vector<PresetRow>& presetRows() {
    static const std::vector<PresetRow> kRows{
        {"custom", "กำหนดเอง", "Custom", "เส้นที่ลากเอง", {{0, 1}, {1, 1}}},
        {"montage", "มอนทาจ", "Montage", "ช้า–เร็ว–ช้า–เร็ว สลับเป็นจังหวะ (ตัดต่อหลายช็อตให้มีแรง)",
         {{0, 1}, {0.25, 3}, {0.5, 0.6}, {0.75, 3}, {1, 1}}},
        {"hero", "ฮีโร่", "Hero", "เร็ว แล้วสโลว์ช่วงกลางสั้นๆ แล้วเร็วต่อ (โชว์โมเมนต์เด่น)",
         {{0, 2}, {0.35, 2}, {0.5, 0.3}, {0.65, 2}, {1, 2}}},
        {"bullet", "กระสุน", "Bullet", "เร็วเข้า สโลว์ยาวช่วงกลาง แล้วเร็วออก (bullet time)",
         {{0, 3}, {0.3, 0.2}, {0.7, 0.2}, {1, 3}}},
        {"jumpCut", "จัมพ์คัท", "Jump Cut", "ปกติ แล้วพุ่งเร็วแวบเดียวกลางคลิป แล้วกลับปกติ",
         {{0, 1}, {0.4, 1}, {0.5, 6}, {0.6, 1}, {1, 1}}},
        {"flashIn", "แฟลชเข้า", "Flash In", "เริ่มเร็วมาก แล้วลดลงเป็นความเร็วปกติ", {{0, 8}, {0.35, 1}, {1, 1}}},
        {"flashOut", "แฟลชออก", "Flash Out", "ปกติ แล้วเร่งเร็วขึ้นมากตอนท้าย", {{0, 1}, {0.65, 1}, {1, 8}}},
    };
    return kRows;
}

const PresetRow& row(SpeedCurvePreset preset) { return presetRows()[static_cast<std::size_t>(preset)]; }

bool validDomain(double start, double end) {
    return std::isfinite(start) && std::isfinite(end) && end - start > 0.000001;
}

// Speeds of the curve at positions, tangents computed once.
struct Evaluator {
    const std::vector<SpeedPoint>& points;
    std::vector<double> tangents;

    explicit Evaluator(const std::vector<SpeedPoint>& p) : points(p), tangents(SpeedCurve::tangents(p)) {}
    double speed(double x) const { return std::exp(SpeedCurve::logSpeed(points, tangents, x)); }
};

} // namespace

std::string_view rawValue(SpeedCurvePreset preset) { return row(preset).raw; }

namespace SpeedCurvePresets {
const std::vector<SpeedPoint>& points(SpeedCurvePreset preset) { return row(preset).points; }
std::string_view thaiName(SpeedCurvePreset preset) { return row(preset).thai; }
std::string_view englishName(SpeedCurvePreset preset) { return row(preset).english; }
std::string_view summary(SpeedCurvePreset preset) { return row(preset).summary; }
SpeedCurve curve(SpeedCurvePreset preset) { return SpeedCurve(row(preset).points, preset); }
} // namespace SpeedCurvePresets

SpeedCurve::SpeedCurve(std::vector<SpeedPoint> pointList, SpeedCurvePreset presetValue, double start, double end,
                       std::optional<bool> mute)
    : points(sanitized(std::move(pointList))), preset(presetValue), muteFast(mute) {
    if (validDomain(start, end)) {
        domainStart = start;
        domainEnd = end;
    }
}

std::vector<SpeedPoint> SpeedCurve::sanitized(std::vector<SpeedPoint> input) {
    std::vector<SpeedPoint> usable;
    for (SpeedPoint point : input) {
        if (!std::isfinite(point.x) || !std::isfinite(point.speed) || !(point.speed > 0))
            continue;
        point.speed = std::clamp(point.speed, minSpeed, maxSpeed);
        usable.push_back(point);
    }
    std::stable_sort(usable.begin(), usable.end(),
                     [](const SpeedPoint& a, const SpeedPoint& b) { return a.x < b.x; });
    std::vector<SpeedPoint> thinned;
    for (const SpeedPoint& point : usable) {
        if (thinned.empty() || point.x - thinned.back().x >= minPointGap - 0.000000001)
            thinned.push_back(point);
    }
    if (thinned.size() > static_cast<std::size_t>(maxPoints)) {
        const double n = static_cast<double>(thinned.size());
        std::vector<SpeedPoint> kept;
        for (int i = 0; i < maxPoints; ++i)
            kept.push_back(thinned[static_cast<std::size_t>(std::round(i * (n - 1) / (maxPoints - 1)))]);
        thinned = std::move(kept);
    }
    if (thinned.empty())
        return {{0, 1}, {1, 1}};
    return thinned;
}

SpeedCurve SpeedCurve::flat(double speed) { return SpeedCurve({{0, speed}, {1, speed}}); }

bool SpeedCurve::isFullDomain() const {
    return std::fabs(domainStart) < 1e-9 && std::fabs(domainEnd - 1) < 1e-9;
}

std::vector<double> SpeedCurve::tangents(const std::vector<SpeedPoint>& p) {
    const std::size_t n = p.size();
    if (n < 2)
        return {0};
    std::vector<double> y(n);
    for (std::size_t k = 0; k < n; ++k)
        y[k] = std::log(p[k].speed);
    std::vector<double> d(n - 1);
    for (std::size_t k = 0; k + 1 < n; ++k)
        d[k] = (y[k + 1] - y[k]) / std::max(p[k + 1].x - p[k].x, 1e-9);
    std::vector<double> m(n);
    m[0] = d[0];
    m[n - 1] = d[n - 2];
    for (std::size_t k = 1; k + 1 < n; ++k)
        m[k] = d[k - 1] * d[k] <= 0 ? 0 : (d[k - 1] + d[k]) / 2;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        if (std::fabs(d[k]) < 1e-12) {
            m[k] = 0;
            m[k + 1] = 0;
            continue;
        }
        const double a = m[k] / d[k];
        const double b = m[k + 1] / d[k];
        if (a < 0)
            m[k] = 0;
        if (b < 0)
            m[k + 1] = 0;
        if (a * a + b * b > 9) {
            const double t = 3 / std::sqrt(a * a + b * b);
            m[k] = t * a * d[k];
            m[k + 1] = t * b * d[k];
        }
    }
    return m;
}

double SpeedCurve::logSpeed(const std::vector<SpeedPoint>& p, const std::vector<double>& m, double x) {
    const std::size_t n = p.size();
    if (n == 0)
        return 0;
    if (n == 1 || x <= p[0].x)
        return std::log(p[0].speed);
    if (x >= p[n - 1].x)
        return std::log(p[n - 1].speed);
    std::size_t k = 1;
    while (k < n - 1 && !(x <= p[k].x))
        ++k;
    const double h = p[k].x - p[k - 1].x;
    const double u = (x - p[k - 1].x) / h;
    const double y0 = std::log(p[k - 1].speed);
    const double y1 = std::log(p[k].speed);
    const double m0 = k - 1 < m.size() ? m[k - 1] : 0;
    const double m1 = k < m.size() ? m[k] : 0;
    const double u2 = u * u;
    const double u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * y0 + (u3 - 2 * u2 + u) * h * m0 + (-2 * u3 + 3 * u2) * y1 + (u3 - u2) * h * m1;
}

double SpeedCurve::logSpeedAtCurve(double x) const { return logSpeed(points, tangents(points), x); }

double SpeedCurve::speedAtClipFraction(double fraction) const {
    return std::exp(logSpeedAtCurve(domainStart + (domainEnd - domainStart) * fraction));
}

double SpeedCurve::clipSeconds(double from, double to, double perUnit) const {
    if (std::isnan(from) || std::isnan(to) || std::fabs(to - from) <= 1e-12)
        return 0;
    const double limit = std::max((domainEnd - domainStart) / 1024, 0.000001);
    // The step count is bounded before it becomes an integer, so a huge or
    // infinite span cannot overflow it.
    const double wanted = std::ceil(std::fabs(to - from) / limit);
    const long steps = static_cast<long>(std::clamp(std::isnan(wanted) ? 8.0 : wanted, 8.0, 200000.0));
    const double h = (to - from) / static_cast<double>(steps);
    Evaluator curve(points);
    double previous = 1 / curve.speed(from);
    double sum = 0;
    for (long i = 1; i <= steps; ++i) {
        const double next = 1 / curve.speed(from + static_cast<double>(i) * h);
        sum += h * (previous + next) / 2;
        previous = next;
    }
    return sum * perUnit;
}

double SpeedCurve::position(double clipSecs, double from, double perUnit) const {
    if (!(std::fabs(clipSecs) > 1e-12) || !(perUnit > 0) || points.empty())
        return from;
    const double r = clipSecs > 0 ? 1 : -1;
    const double h = r * std::max((domainEnd - domainStart) / 1024, 0.000001);
    const double q = perUnit * std::fabs(h);
    const double target = std::fabs(clipSecs);
    const double firstX = points.front().x;
    const double lastX = points.back().x;
    Evaluator curve(points);
    double accumulated = 0;
    double x = from;
    for (int i = 0; i < 1000000; ++i) {
        if ((r > 0 && x >= lastX) || (r < 0 && x <= firstX))
            return x + curve.speed(x) * (target - accumulated) * r / perUnit;
        const double next = x + h;
        const double cost = (1 / curve.speed(x) + 1 / curve.speed(next)) * q / 2;
        if (accumulated + cost >= target)
            return x + (target - accumulated) * h / std::max(cost, 1e-15);
        x = next;
        accumulated += cost;
    }
    return x;
}

SpeedCurve SpeedCurve::restricted(double from, double to) const {
    SpeedCurve copy = *this;
    const double span = domainEnd - domainStart;
    copy.domainStart = domainStart + span * from;
    copy.domainEnd = domainStart + span * to;
    if (!(copy.domainEnd - copy.domainStart > 1e-9))
        copy.domainEnd = copy.domainStart + 0.000001;
    return copy;
}

std::vector<SpeedPoint> SpeedCurve::visiblePoints() const {
    std::vector<SpeedPoint> visible;
    const double span = domainEnd - domainStart;
    for (const SpeedPoint& point : points) {
        const double f = (point.x - domainStart) / span;
        if (f >= -1e-9 && f <= 1.000000001)
            visible.push_back({std::clamp(f, 0.0, 1.0), point.speed});
    }
    return visible;
}

SpeedCurve SpeedCurve::baked() const {
    if (isFullDomain())
        return *this;
    std::vector<SpeedPoint> visible = visiblePoints();
    Evaluator curve(points);
    if (visible.empty() || visible.front().x >= 0.01)
        visible.insert(visible.begin(), SpeedPoint{0, curve.speed(domainStart)});
    if (!(visible.back().x > 0.99))
        visible.push_back({1, curve.speed(domainEnd)});
    return SpeedCurve(std::move(visible), preset, 0, 1, muteFast);
}

} // namespace rediv
