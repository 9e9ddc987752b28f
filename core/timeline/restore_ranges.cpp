#include <algorithm>
#include <cmath>

#include "timeline/timeline_document.h"

namespace rediv {
namespace {

constexpr double kInsertSlack = 0.001;

struct Piece {
    double from = 0;
    double to = 0;
};

double joinTolerance(const TimelineDocument& doc) { return std::max(2 * doc.oneFrame(), 0.1); }

bool nearAt(std::optional<double> at, double time, double tolerance) {
    return !at || std::abs(time - *at) <= tolerance;
}

// Where a restored shot goes on the main track: at `at`, or beside its own
// footage in the source.
std::size_t insertIndex(const TimelineDocument& doc, const TimelineSegment& shot, std::optional<double> at) {
    const std::optional<std::size_t> main = doc.primaryIndex();
    if (!main || doc.tracks[*main].segments.empty())
        return 0;
    const std::vector<TimelineSegment>& segments = doc.tracks[*main].segments;
    if (at) {
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (segments[i].isActive() && segments[i].timelineStart >= *at - kInsertSlack)
                return i;
        }
        return segments.size();
    }
    const double epsilon = doc.restoreEpsilon();
    for (std::size_t i = segments.size(); i-- > 0;) {
        if (segments[i].sourceURL == shot.sourceURL && segments[i].sourceEnd() <= shot.sourceStart + epsilon)
            return i + 1;
    }
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].sourceURL == shot.sourceURL && segments[i].sourceStart >= shot.sourceEnd() - epsilon)
            return i;
    }
    return segments.size();
}

// The grade of the graded shot of the file nearest in source time (first wins ties).
std::optional<ColorGrade> nearestGrade(const std::vector<TimelineSegment>& segments, const std::string& url, double ps,
                                       double pe) {
    std::optional<ColorGrade> grade;
    double best = 0;
    for (const TimelineSegment& s : segments) {
        if (s.sourceURL != url || !s.color)
            continue;
        const double distance = std::max(0.0, std::max(s.sourceStart - pe, ps - s.sourceEnd()));
        if (!grade || distance < best) {
            grade = s.color;
            best = distance;
        }
    }
    return grade;
}

void fillPart(TimelineDocument& doc, std::size_t main, const std::string& url, double ps, double pe,
              std::optional<double> at) {
    std::vector<TimelineSegment>& segments = doc.tracks[main].segments;
    const double len = pe - ps;
    const double epsilon = doc.restoreEpsilon();
    const double join = joinTolerance(doc);
    auto before = std::find_if(segments.begin(), segments.end(), [&](const TimelineSegment& s) {
        return s.isActive() && s.sourceURL == url && std::abs(s.sourceEnd() - ps) <= epsilon &&
               nearAt(at, s.timelineEnd(), join);
    });
    if (before != segments.end()) {
        if (!before->speedCurve) {
            before->duration += len / std::max(before->speed, 0.01);
        } else {
            const double clipEnd = before->clipTimeAtSourceTime(before->sourceStart + before->sourceConsumed() + len);
            const TimelineSegment longer = before->retimedPart(0, clipEnd);
            before->duration = longer.duration;
            before->speedCurve = longer.speedCurve;
            before->speed = longer.speed;
        }
        before->provenance = Provenance::manual;
        return;
    }
    auto after = std::find_if(segments.begin(), segments.end(), [&](const TimelineSegment& s) {
        return s.isActive() && s.sourceURL == url && std::abs(s.sourceStart - pe) <= epsilon &&
               nearAt(at, s.timelineStart, join);
    });
    if (after != segments.end()) {
        double added = 0;
        if (!after->speedCurve) {
            added = len / std::max(after->speed, 0.01);
            after->duration += added;
        } else {
            const double t = after->clipTimeAtSourceTime(ps);
            const TimelineSegment longer = after->retimedPart(t, after->duration);
            after->duration = longer.duration;
            after->speedCurve = longer.speedCurve;
            after->speed = longer.speed;
            added = -t;
        }
        after->sourceStart = ps;
        for (Keyframe& key : after->keyframes)
            key.time += added;
        after->provenance = Provenance::manual;
        return;
    }
    TimelineSegment shot;
    shot.sourceURL = url;
    shot.sourceStart = ps;
    shot.duration = len;
    shot.provenance = Provenance::manual;
    shot.label = "คืนช่วงที่ตัดออก";
    shot.color = nearestGrade(segments, url, ps, pe);
    const std::size_t index = insertIndex(doc, shot, at);
    segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(index), std::move(shot));
}

bool restoreOnePiece(TimelineDocument& doc, std::size_t main, const std::string& url, Piece piece,
                     std::optional<double> at) {
    const double epsilon = doc.restoreEpsilon();
    const double frame = doc.oneFrame();
    bool changed = false;
    for (TimelineSegment& s : doc.tracks[main].segments) {
        if (s.sourceURL == url && s.state != SegmentState::active && s.sourceStart >= piece.from - epsilon &&
            s.sourceEnd() <= piece.to + epsilon) {
            s.state = SegmentState::active;
            s.provenance = Provenance::manual;
            changed = true;
        }
    }
    std::vector<Piece> missing;
    double cursor = piece.from;
    for (const SourceWindow& window : doc.keptSourceWindows(url)) {
        if (!(window.end > piece.from && window.start < piece.to))
            continue;
        if (window.start > cursor + frame)
            missing.push_back({cursor, window.start});
        cursor = std::max(cursor, window.end);
    }
    if (piece.to > cursor + frame)
        missing.push_back({cursor, piece.to});
    for (const Piece& part : missing)
        fillPart(doc, main, url, part.from, part.to, at);
    return changed || !missing.empty();
}

} // namespace

TimelineDocument::UndoName TimelineDocument::restoreSource(const std::string& url, double from, double to,
                                                           std::optional<double> at,
                                                           std::optional<double> assetDuration) {
    const std::optional<std::size_t> main = primaryIndex();
    if (!main || !(to - from > oneFrame()))
        return std::nullopt;
    if (at && !std::isfinite(*at))
        at.reset();
    const double frame = oneFrame();
    std::vector<Piece> pieces;
    for (const DroppedSourceRange& range : droppedSourceRangesOf(url, assetDuration)) {
        const Piece piece{std::max(from, range.start), std::min(to, range.end)};
        if (piece.to - piece.from > frame)
            pieces.push_back(piece);
    }
    bool changed = false;
    for (const Piece& piece : pieces)
        changed = restoreOnePiece(*this, *main, url, piece, at) || changed;
    if (!changed)
        return std::nullopt;
    relayout();
    return "คืนช่วงที่ตัดออก";
}

} // namespace rediv
