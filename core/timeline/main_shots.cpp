#include <cmath>

#include "timeline/timeline_document.h"

namespace rediv {

namespace {

// Plays the piece's file inside its source range, 0.004 s of slack at each end.
bool fits(const TimelineSegment& s, const SourcePiece& piece) {
    return s.sourceURL == piece.url && s.sourceStart >= piece.start - 0.004 && s.sourceEnd() <= piece.end + 0.004;
}

std::optional<std::size_t> anchorOf(const std::vector<TimelineSegment>& segments, const SourcePiece& piece) {
    std::optional<std::size_t> fallback;
    if (piece.segmentID) {
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (segments[i].id != *piece.segmentID)
                continue;
            if (segments[i].isActive() || fits(segments[i], piece))
                return i;
            fallback = i;
            break;
        }
    }
    const double middle = (piece.start + piece.end) / 2;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const TimelineSegment& s = segments[i];
        if (s.isActive() && s.sourceURL == piece.url && s.sourceStart - 0.0005 <= middle &&
            middle <= s.sourceEnd() + 0.0005)
            return i;
    }
    return fallback;
}

} // namespace

std::vector<UUID> TimelineDocument::mainShots(const SourcePiece& piece) const {
    const std::optional<std::size_t> main = primaryIndex();
    if (!main)
        return {};
    const std::vector<TimelineSegment>& segments = tracks[*main].segments;
    const std::optional<std::size_t> anchor = anchorOf(segments, piece);
    if (!anchor)
        return {};
    const TimelineSegment& a = segments[*anchor];
    if (!fits(a, piece)) {
        if (a.isActive())
            return {a.id};
        return {};
    }
    std::size_t first = *anchor;
    while (first > 0 && fits(segments[first - 1], piece) &&
           std::fabs(segments[first - 1].sourceEnd() - segments[first].sourceStart) < 0.004)
        --first;
    std::size_t last = *anchor;
    while (last + 1 < segments.size() && fits(segments[last + 1], piece) &&
           std::fabs(segments[last + 1].sourceStart - segments[last].sourceEnd()) < 0.004)
        ++last;
    std::vector<UUID> out;
    for (std::size_t i = first; i <= last; ++i) {
        if (segments[i].isActive())
            out.push_back(segments[i].id);
    }
    return out;
}

std::optional<std::vector<SourcePiece>> TimelineDocument::shotPieces(const std::vector<std::int64_t>& shots) const {
    const std::optional<std::size_t> main = primaryIndex();
    if (!main || shots.empty())
        return std::nullopt;
    const std::vector<TimelineSegment>& segments = tracks[*main].segments;
    std::vector<SourcePiece> out;
    for (std::int64_t n : shots) {
        if (n < 1 || static_cast<std::uint64_t>(n) > segments.size())
            return std::nullopt;
        const TimelineSegment& s = segments[static_cast<std::size_t>(n - 1)];
        // A gap clip holds time without footage: it cannot be named.
        if (!s.isActive() || s.isGapClip())
            return std::nullopt;
        out.push_back(SourcePiece{s.sourceURL, s.sourceStart, s.sourceEnd(), s.id});
    }
    return out;
}

} // namespace rediv
