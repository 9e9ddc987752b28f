#include "export/retiming.h"

#include <algorithm>
#include <cmath>

#include "export/export_text.h"
#include "timeline/segment_time_map.h"
#include "timeline/timeline_segment.h"

namespace rediv::FFmpegExport {

namespace {

using ExportText::f6;

// Speed of a segment without a curve: a rate that is not a positive finite
// number plays at 1.
double constantRate(double speed) { return speed > 0 && std::isfinite(speed) ? speed : 1.0; }

double nonNegative(double value) { return value >= 0 ? value : 0.0; }

std::string piece(const std::vector<Knot>& k, std::size_t i) {
    const Knot& a = k[i];
    const Knot& b = k[i + 1];
    const double ratio = (b.clip - a.clip) / std::max(b.source - a.source, 1e-9);
    return f6(a.clip) + "+(ld(0)-" + f6(a.source) + ")*" + f6(ratio);
}

void tree(const std::vector<Knot>& k, std::size_t lo, std::size_t hi, std::string& out) {
    if (hi - lo == 1) {
        out += piece(k, lo);
        return;
    }
    const std::size_t mid = (lo + hi) / 2;
    out += "if(lt(ld(0),";
    out += f6(k[mid].source);
    out += "),";
    tree(k, lo, mid, out);
    out += ',';
    tree(k, mid, hi, out);
    out += ')';
}

} // namespace

std::vector<Knot> knots(const TimelineSegment& segment, int limit) {
    const SegmentTimeMap map = segment.speedCurve ? SegmentTimeMap::curve(*segment.speedCurve, segment.duration)
                                                  : SegmentTimeMap::constant(segment.duration, segment.speed);
    if (map.clip.size() < 2 || map.source.size() != map.clip.size())
        return {{0, segment.sourceStart}, {segment.duration, segment.sourceStart + segment.sourceConsumed()}};
    const std::size_t last = map.clip.size() - 1;
    std::size_t steps = limit < 2 ? 1 : static_cast<std::size_t>(limit);
    steps = std::min(steps, last);
    std::vector<Knot> out;
    out.reserve(steps + 1);
    for (std::size_t j = 0; j <= steps; ++j) {
        const auto idx = static_cast<std::size_t>(std::round(static_cast<double>(j) * last / steps));
        out.push_back({map.clip[idx], map.source[idx] + segment.sourceStart});
    }
    return out;
}

Retimed retime(const TimelineSegment& segment, double pre, double post) {
    if (!segment.speedCurve) {
        const double s = constantRate(segment.speed);
        const double start = nonNegative(segment.sourceStart - pre * s);
        const double end = segment.sourceStart + (segment.duration + post) * s;
        return {start, end, "setpts=(PTS-STARTPTS)/" + f6(s)};
    }
    const double start = nonNegative(segment.sourceTimeAtClipTime(-pre));
    const double end = segment.sourceTimeAtClipTime(segment.duration + post);
    const std::vector<Knot> k = knots(segment, 400);
    const SegmentTimeMap map = SegmentTimeMap::curve(*segment.speedCurve, segment.duration);
    const double vs = std::max(map.startSpeed, 0.01);
    const double ve = std::max(map.endSpeed, 0.01);
    const Knot& first = k.front();
    const Knot& lastKnot = k.back();
    std::string low = "if(lt(ld(0)," + f6(first.source) + ")," + f6(first.clip) + "+(ld(0)-" + f6(first.source) +
                      ")/" + f6(vs) + ",";
    low += "if(gte(ld(0)," + f6(lastKnot.source) + ")," + f6(lastKnot.clip) + "+(ld(0)-" + f6(lastKnot.source) +
           ")/" + f6(ve) + ",";
    tree(k, 0, k.size() - 1, low);
    low += "))";
    return {start, end, "setpts='st(0," + f6(start) + "+(PTS-STARTPTS)*TB);(" + f6(pre) + "+" + low + ")/TB'"};
}

std::string atempo(double ratio) {
    if (!std::isfinite(ratio))
        return "";
    std::vector<std::string> items;
    double r = ratio;
    while (r > 2) {
        items.emplace_back("atempo=2");
        r /= 2;
    }
    while (r < 0.5 && r > 0) {
        items.emplace_back("atempo=0.5");
        r *= 2;
    }
    if (r <= 0)
        return "";
    if (std::fabs(r - 1) > 0.0001)
        items.push_back("atempo=" + f6(r));
    std::string out;
    for (const std::string& item : items)
        out += "," + item;
    return out;
}

} // namespace rediv::FFmpegExport
