#include "overlays/source_spans.h"

#include <algorithm>
#include <cmath>

namespace rediv {

namespace {

// A source overlap shorter than this does not count.
constexpr double kOverlap = 0.0001;
constexpr double kSameTime = 0.000001;

struct Hit {
    double lo = 0;
    double hi = 0;
    int rank = 0;
};

// The source ranges of segment `s` a piece may match: all of lo...hi on the
// piece's own shot; on another shot only what that shot did not show before.
std::vector<TimeRange> matchable(double lo, double hi, bool same, const TimelineSegment& s, const std::string& url,
                                 const SegmentsByID& previously) {
    if (same)
        return {{lo, hi}};
    const auto found = previously.find(s.id);
    if (found == previously.end() || found->second->sourceURL != url)
        return {{lo, hi}};
    const TimelineSegment& was = *found->second;
    std::vector<TimeRange> ranges;
    if (was.sourceStart - lo > kOverlap)
        ranges.push_back({lo, std::min(was.sourceStart, hi)});
    const double wasEnd = was.sourceEnd();
    if (hi - wasEnd > kOverlap)
        ranges.push_back({std::max(wasEnd, lo), hi});
    return ranges;
}

std::vector<Hit> hitsOf(const std::vector<SourcePiece>& pieces, const SegmentsByURL& segments,
                        const SegmentsByID& previously) {
    std::vector<Hit> hits;
    for (std::size_t n = 0; n < pieces.size(); ++n) {
        const SourcePiece& p = pieces[n];
        const auto sameSource = segments.find(p.url);
        if (sameSource == segments.end())
            continue;
        for (const TimelineSegment* shown : sameSource->second) {
            const TimelineSegment& s = *shown;
            const double lo = std::max(p.start, s.sourceStart);
            const double hi = std::min(p.end, s.sourceEnd());
            if (!(hi - lo > kOverlap))
                continue;
            const bool same = p.segmentID && *p.segmentID == s.id;
            const int rank = same ? (n == 0 ? 2 : 1) : 0;
            for (const TimeRange& r : matchable(lo, hi, same, s, p.url, previously)) {
                if (!(r.upper - r.lower > kOverlap))
                    continue;
                Hit hit{s.timelineTimeForSource(r.lower), s.timelineTimeForSource(r.upper), rank};
                // A non-finite time cannot be ordered; such footage is not found.
                if (std::isfinite(hit.lo) && std::isfinite(hit.hi))
                    hits.push_back(hit);
            }
        }
    }
    return hits;
}

// Where word time `t` of an item that started at `lineStart` plays in the span
// on `to`, from the span's start; none when its footage is gone.
std::optional<double> moved(double t, double lineStart, const std::vector<TimelineSegment>& from,
                            const std::vector<TimelineSegment>& to, TimeRange span) {
    const double at = lineStart + t;
    const auto o = std::find_if(from.rbegin(), from.rend(), [&](const TimelineSegment& s) {
        return s.timelineStart - kSameTime <= at && at <= s.timelineEnd() + kSameTime;
    });
    if (o == from.rend())
        return std::nullopt;
    const double src = o->sourceTimeForTimeline(std::min(std::max(at, o->timelineStart), o->timelineEnd()));
    std::optional<double> first;
    for (const TimelineSegment& s : to) {
        if (s.sourceURL != o->sourceURL || !(s.sourceStart - kOverlap <= src && src <= s.sourceEnd() + kOverlap))
            continue;
        const double x = s.timelineTimeForSource(std::min(std::max(src, s.sourceStart), s.sourceEnd()));
        if (!(span.lower - 0.001 <= x && x <= span.upper + 0.001))
            continue;
        if (s.id == o->id)
            return x - span.lower;
        if (!first)
            first = x - span.lower;
    }
    return first;
}

} // namespace

SegmentsByID segmentsByID(const std::vector<TimelineSegment>& segments) {
    SegmentsByID byID;
    byID.reserve(segments.size());
    for (const TimelineSegment& s : segments)
        byID.emplace(s.id, &s);
    return byID;
}

std::vector<SourcePiece> sourcePieces(double start, double end, const std::vector<TimelineSegment>& segments) {
    std::vector<SourcePiece> pieces;
    for (const TimelineSegment& s : segments) {
        const double lo = std::max(start, s.timelineStart);
        const double hi = std::min(end, s.timelineEnd());
        if (!(hi - lo > kOverlap) || s.isGapClip())
            continue;
        pieces.push_back({s.sourceURL, s.sourceTimeForTimeline(lo), s.sourceTimeForTimeline(hi), s.id});
    }
    return pieces;
}

SegmentsByURL segmentsByURL(const std::vector<TimelineSegment>& segments) {
    SegmentsByURL byURL;
    for (const TimelineSegment& s : segments)
        byURL[s.sourceURL].push_back(&s);
    return byURL;
}

std::optional<TimeRange> bestSpan(const std::vector<SourcePiece>& pieces, const std::vector<TimelineSegment>& segments,
                                  double near, double join, const SegmentsByID& previously) {
    return bestSpanByURL(pieces, segmentsByURL(segments), near, join, previously);
}

std::optional<TimeRange> bestSpanByURL(const std::vector<SourcePiece>& pieces, const SegmentsByURL& segments, double near,
                                  double join, const SegmentsByID& previously) {
    std::vector<Hit> hits = hitsOf(pieces, segments, previously);
    if (hits.empty())
        return std::nullopt;
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.lo < b.lo; });
    std::vector<Hit> runs;
    for (const Hit& hit : hits) {
        if (!runs.empty() && runs.back().hi + join >= hit.lo) {
            Hit& last = runs.back();
            last.hi = std::max(last.hi, hit.hi);
            last.rank = std::max(last.rank, hit.rank);
            continue;
        }
        runs.push_back(hit);
    }
    Hit best = runs.front();
    for (std::size_t i = 1; i < runs.size(); ++i) {
        const Hit& r = runs[i];
        const bool better = r.rank != best.rank ? r.rank > best.rank
                                                : std::abs(r.lo - near) < std::abs(best.lo - near);
        if (better)
            best = r;
    }
    return TimeRange{best.lo, best.hi};
}

std::vector<OverlayWordTime> retimed(const std::vector<OverlayWordTime>& words, double lineStart,
                                     const std::vector<TimelineSegment>& from, const std::vector<TimelineSegment>& to,
                                     TimeRange span) {
    const double length = span.upper - span.lower;
    double floor = 0;
    std::vector<OverlayWordTime> out;
    out.reserve(words.size());
    for (const OverlayWordTime& w : words) {
        const std::optional<double> a = moved(w.start, lineStart, from, to, span);
        const std::optional<double> b = moved(w.end, lineStart, from, to, span);
        const double x = a ? *a : floor;
        const double y = b ? *b : (a ? *a + (w.end - w.start) : floor);
        const double s = std::min(length, std::max(x, floor));
        const double e = std::min(length, std::max(y, s));
        out.push_back({w.text, s, e});
        floor = s;
    }
    return out;
}

} // namespace rediv
