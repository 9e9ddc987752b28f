#include "editing/dropped_source_ranges.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "timeline/timeline_document.h"

namespace rediv {
namespace {

struct Window {
    double start = 0;
    double end = 0;
};

std::vector<DroppedSourceRange> droppedOfFile(const TimelineDocument& doc, const TimelineTrack& main,
                                              const std::string& url, std::optional<double> assetDuration) {
    const double frame = 1.0 / std::max(1.0, doc.frameRate);
    std::vector<Window> windows;
    bool used = false;
    double largestEnd = 0;
    for (const TimelineSegment& segment : main.segments) {
        if (segment.sourceURL != url)
            continue;
        used = true;
        largestEnd = std::max(largestEnd, segment.sourceEnd());
        if (segment.isActive())
            windows.push_back({segment.sourceStart, segment.sourceEnd()});
    }
    if (!used) {
        if (!assetDuration || !std::isfinite(*assetDuration) || *assetDuration <= frame)
            return {};
        return {{url, 0, *assetDuration}};
    }
    const double total = assetDuration.value_or(largestEnd);
    if (!(total > 0))
        return {};
    std::stable_sort(windows.begin(), windows.end(), [](const Window& a, const Window& b) { return a.start < b.start; });
    std::vector<Window> merged;
    for (const Window& window : windows) {
        if (!merged.empty() && window.start <= merged.back().end + frame)
            merged.back().end = std::max(merged.back().end, window.end);
        else
            merged.push_back(window);
    }
    std::vector<DroppedSourceRange> out;
    double cursor = 0;
    for (const Window& window : merged) {
        if (window.start > cursor + frame)
            out.push_back({url, cursor, window.start});
        cursor = std::max(cursor, window.end);
    }
    if (total - cursor > frame)
        out.push_back({url, cursor, total});
    return out;
}

} // namespace

std::vector<DroppedSourceGroup> droppedSourceRanges(const TimelineDocument& doc,
                                                    const std::map<std::string, double>& assetDurations,
                                                    const std::vector<std::string>& alsoClips) {
    std::optional<std::size_t> mainIndex = doc.primaryIndex();
    const TimelineTrack empty;
    const TimelineTrack& main = mainIndex ? doc.tracks[*mainIndex] : empty;
    std::vector<std::string> urls;
    for (const TimelineSegment& segment : main.segments) {
        if (!segment.isGapClip() && std::find(urls.begin(), urls.end(), segment.sourceURL) == urls.end())
            urls.push_back(segment.sourceURL);
    }
    for (const std::string& clip : alsoClips) {
        if (std::find(urls.begin(), urls.end(), clip) == urls.end())
            urls.push_back(clip);
    }
    std::vector<DroppedSourceGroup> out;
    for (const std::string& url : urls) {
        auto length = assetDurations.find(url);
        std::vector<DroppedSourceRange> ranges = droppedOfFile(
            doc, main, url, length == assetDurations.end() ? std::nullopt : std::optional<double>(length->second));
        if (!ranges.empty())
            out.push_back({url, std::move(ranges)});
    }
    return out;
}

} // namespace rediv
