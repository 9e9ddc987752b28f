#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/rediv_format.h"
#include "base/saturating.h"
#include "base/url.h"
#include "timeline/file_names.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

std::optional<double> finiteOrNone(std::optional<double> value) {
    return value && std::isfinite(*value) ? value : std::nullopt;
}

const TimelineTrack* mainTrack(const TimelineDocument& doc) {
    const std::optional<std::size_t> main = doc.primaryIndex();
    return main ? &doc.tracks[*main] : nullptr;
}

std::string milliseconds(double seconds) { return std::to_string(saturatingRound<std::int64_t>(seconds * 1000)); }

} // namespace

double DroppedSourceRange::duration() const { return std::max(end - start, 0.0); }

std::string DroppedSourceRange::clipName() const { return stemOf(url); }

std::string DroppedSourceRange::id() const {
    const std::optional<URL> parsed = URL::parse(url);
    return (parsed ? parsed->path() : url) + "|" + milliseconds(start) + "|" + milliseconds(end);
}

std::string DroppedSourceRange::timecodeLabel() const {
    return RedivFormat::frameTimecode(start, 30) + "\u2013" + RedivFormat::frameTimecode(end, 30);
}

double TimelineDocument::restoreEpsilon() const { return std::max(0.5 * oneFrame(), 0.004); }

std::vector<SourceWindow> TimelineDocument::keptSourceWindows(const std::string& url) const {
    const TimelineTrack* main = mainTrack(*this);
    if (main == nullptr)
        return {};
    std::vector<SourceWindow> windows;
    for (const TimelineSegment& s : main->segments) {
        if (s.isActive() && s.sourceURL == url)
            windows.push_back({s.sourceStart, s.sourceEnd()});
    }
    std::stable_sort(windows.begin(), windows.end(),
                     [](const SourceWindow& a, const SourceWindow& b) { return a.start < b.start; });
    const double epsilon = restoreEpsilon();
    std::vector<SourceWindow> merged;
    for (const SourceWindow& window : windows) {
        if (!merged.empty() && window.start <= merged.back().end + epsilon)
            merged.back().end = std::max(merged.back().end, window.end);
        else
            merged.push_back(window);
    }
    return merged;
}

std::vector<DroppedSourceRange> TimelineDocument::droppedSourceRangesOf(const std::string& url,
                                                                        std::optional<double> assetDuration) const {
    const TimelineTrack* main = mainTrack(*this);
    if (main == nullptr)
        return {};
    const std::optional<double> length = finiteOrNone(assetDuration);
    const double frame = oneFrame();
    bool used = false;
    double largestEnd = 0;
    for (const TimelineSegment& s : main->segments) {
        if (s.sourceURL != url)
            continue;
        used = true;
        largestEnd = std::max(largestEnd, s.sourceEnd());
    }
    if (!used) {
        if (!length || !(*length > frame))
            return {};
        return {{url, 0, *length}};
    }
    const double total = length.value_or(largestEnd);
    if (!(total > 0) || !std::isfinite(total))
        return {};
    std::vector<DroppedSourceRange> out;
    double cursor = 0;
    for (const SourceWindow& window : keptSourceWindows(url)) {
        if (window.start > cursor + frame)
            out.push_back({url, cursor, window.start});
        cursor = std::max(cursor, window.end);
    }
    if (total - cursor > frame)
        out.push_back({url, cursor, total});
    return out;
}

std::vector<DroppedSourceGroup> TimelineDocument::droppedSourceRanges(const std::map<std::string, double>& assetDurations,
                                                                      const std::vector<std::string>& alsoClips) const {
    std::vector<std::string> urls;
    if (const TimelineTrack* main = mainTrack(*this)) {
        for (const TimelineSegment& s : main->segments) {
            if (!s.isGapClip() && std::find(urls.begin(), urls.end(), s.sourceURL) == urls.end())
                urls.push_back(s.sourceURL);
        }
    }
    for (const std::string& clip : alsoClips) {
        if (std::find(urls.begin(), urls.end(), clip) == urls.end())
            urls.push_back(clip);
    }
    std::vector<DroppedSourceGroup> out;
    for (const std::string& url : urls) {
        auto length = assetDurations.find(url);
        std::vector<DroppedSourceRange> ranges = droppedSourceRangesOf(
            url, length == assetDurations.end() ? std::nullopt : std::optional<double>(length->second));
        if (!ranges.empty())
            out.push_back({url, std::move(ranges)});
    }
    return out;
}

std::vector<DroppedSourceRange> TimelineDocument::restorableRanges(const UUID& segmentID,
                                                                   std::optional<double> assetDuration,
                                                                   bool includeElsewhere) const {
    const std::optional<SegmentLocation> at = segment(segmentID);
    if (!at || tracks[at->trackIndex].kind != TrackKind::primaryVideo)
        return {};
    const TimelineSegment& shot = tracks[at->trackIndex].segments[at->segmentIndex];
    const double epsilon = restoreEpsilon();
    std::vector<DroppedSourceRange> out;
    for (DroppedSourceRange range : droppedSourceRangesOf(shot.sourceURL, assetDuration)) {
        if (std::abs(range.end - shot.sourceStart) <= epsilon) {
            range.adjacency = DroppedSourceRange::Adjacency::before;
            out.insert(out.begin(), range);
        } else if (std::abs(range.start - shot.sourceEnd()) <= epsilon) {
            range.adjacency = DroppedSourceRange::Adjacency::after;
            const bool behindBefore = !out.empty() && out.front().adjacency == DroppedSourceRange::Adjacency::before;
            out.insert(out.begin() + (behindBefore ? 1 : 0), range);
        } else if (includeElsewhere) {
            out.push_back(range);
        }
    }
    return out;
}

std::optional<DroppedSourceRange> TimelineDocument::droppedRangeAtJoin(const UUID& segmentID,
                                                                       std::optional<double> assetDuration) const {
    const std::optional<std::size_t> main = primaryIndex();
    const std::optional<SegmentLocation> at = segment(segmentID);
    if (!main || !at || at->trackIndex != *main)
        return std::nullopt;
    const std::vector<TimelineSegment> playing = tracks[*main].activeSegments();
    auto it = std::find_if(playing.begin(), playing.end(), [&](const TimelineSegment& s) { return s.id == segmentID; });
    if (it == playing.end() || it + 1 == playing.end())
        return std::nullopt;
    const TimelineSegment& a = *it;
    const TimelineSegment& b = *(it + 1);
    if (a.sourceURL != b.sourceURL)
        return std::nullopt;
    const double epsilon = restoreEpsilon();
    for (const DroppedSourceRange& range : droppedSourceRangesOf(a.sourceURL, assetDuration)) {
        if (std::abs(range.start - a.sourceEnd()) <= epsilon && std::abs(range.end - b.sourceStart) <= epsilon)
            return range;
    }
    return std::nullopt;
}

std::vector<TimeRange> TimelineDocument::newlyPlayedSpans(const TimelineDocument& older) const {
    const TimelineTrack* main = mainTrack(*this);
    if (main == nullptr)
        return {};
    const double epsilon = restoreEpsilon();
    std::vector<TimeRange> spans;
    for (const TimelineSegment& s : main->segments) {
        if (!s.playsFootage())
            continue;
        const double from = s.sourceStart;
        const double to = s.sourceEnd();
        std::vector<SourceWindow> parts;
        double cursor = from;
        for (const SourceWindow& window : older.keptSourceWindows(s.sourceURL)) {
            if (!(window.end > from && window.start < to))
                continue;
            if (window.start > cursor)
                parts.push_back({cursor, window.start});
            cursor = std::max(cursor, window.end);
        }
        if (to > cursor)
            parts.push_back({cursor, to});
        for (const SourceWindow& part : parts) {
            if (!(part.end - part.start > epsilon))
                continue;
            const double lower = s.timelineStart + s.clipTimeAtSourceTime(part.start);
            const double upper = s.timelineStart + s.clipTimeAtSourceTime(part.end);
            if (std::isfinite(lower) && std::isfinite(upper))
                spans.push_back({lower, upper});
        }
    }
    return spans;
}

} // namespace rediv
