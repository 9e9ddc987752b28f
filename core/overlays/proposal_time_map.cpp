#include <cmath>
#include <variant>

#include "overlays/source_spans.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

struct CutAway {};
struct CannotTell {};
using Remapped = std::variant<CutAway, CannotTell, TimeRange>;

// Where the footage of a..b on `before`'s main track plays on `after`'s.
Remapped remap(const TimelineDocument& after, double a, double b, const TimelineDocument& before) {
    const std::optional<std::size_t> oldMain = before.primaryIndex();
    const std::optional<std::size_t> newMain = after.primaryIndex();
    if (!oldMain || !newMain)
        return CannotTell{};
    const std::vector<TimelineSegment> oldPlaying = before.tracks[*oldMain].activeSegments();
    const std::vector<TimelineSegment> newPlaying = after.tracks[*newMain].activeSegments();
    const std::vector<SourcePiece> pieces = sourcePieces(a, b, oldPlaying);
    if (pieces.empty())
        return CannotTell{};
    const std::optional<TimeRange> span =
        bestSpan(pieces, newPlaying, a, 1.5 * after.oneFrame(), segmentsByID(oldPlaying));
    if (!span)
        return CutAway{};
    return *span;
}

} // namespace

bool TimelineDocument::samePicture(const TimelineDocument& other) const {
    const std::optional<std::size_t> mine = primaryIndex();
    const std::optional<std::size_t> theirs = other.primaryIndex();
    if (!mine || !theirs)
        return true;
    const std::vector<TimelineSegment>& a = tracks[*mine].segments;
    const std::vector<TimelineSegment>& b = other.tracks[*theirs].segments;
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const TimelineSegment& x = a[i];
        const TimelineSegment& y = b[i];
        if (x.id != y.id || x.sourceURL != y.sourceURL || x.state != y.state || x.sourceStart != y.sourceStart ||
            x.duration != y.duration || x.timelineStart != y.timelineStart || x.speed != y.speed ||
            x.speedCurve != y.speedCurve)
            return false;
    }
    return true;
}

std::optional<double> TimelineDocument::timelineTime(double t, const TimelineDocument& before) const {
    if (samePicture(before))
        return t;
    const Remapped mapped = remap(*this, t, t + before.oneFrame(), before);
    if (std::holds_alternative<CutAway>(mapped))
        return std::nullopt;
    if (const TimeRange* range = std::get_if<TimeRange>(&mapped))
        return range->lower;
    return t;
}

std::optional<double> TimelineDocument::cutTime(double c, const TimelineDocument& before) const {
    if (samePicture(before) || !(c > 0))
        return c;
    const Remapped mapped = remap(*this, std::max(c - before.oneFrame(), 0.0), c, before);
    if (std::holds_alternative<CutAway>(mapped))
        return std::nullopt;
    if (const TimeRange* range = std::get_if<TimeRange>(&mapped))
        return range->upper;
    return c;
}

std::optional<TimeRange> TimelineDocument::timelineRange(double a, double b, const TimelineDocument& before) const {
    if (samePicture(before) || !(a < b))
        return TimeRange{a, b};
    const Remapped mapped = remap(*this, a, b, before);
    if (std::holds_alternative<CutAway>(mapped))
        return std::nullopt;
    if (const TimeRange* range = std::get_if<TimeRange>(&mapped))
        return *range;
    return TimeRange{a, b};
}

} // namespace rediv
