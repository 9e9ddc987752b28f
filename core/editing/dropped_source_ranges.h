#pragma once

#include <map>
#include <string>
#include <vector>

namespace rediv {

struct TimelineDocument;

// FIXME: the cut-away source ranges belong with the structure edits; until
// they join the core this is their plain form (no adjacency).
struct DroppedSourceRange {
    std::string url;
    double start = 0;
    double end = 0;
    friend bool operator==(const DroppedSourceRange&, const DroppedSourceRange&) = default;
};

struct DroppedSourceGroup {
    std::string url;
    std::vector<DroppedSourceRange> ranges;
    friend bool operator==(const DroppedSourceGroup&, const DroppedSourceGroup&) = default;
};

// Per source file of the main track (gap clips skipped), then per further
// clip of `alsoClips`: the source ranges no playing main shot plays. Windows
// closer than one frame merge, and gaps of one frame or less are not ranges.
// A file the main track never uses is dropped whole when its length is known.
std::vector<DroppedSourceGroup> droppedSourceRanges(const TimelineDocument& doc,
                                                    const std::map<std::string, double>& assetDurations,
                                                    const std::vector<std::string>& alsoClips);

} // namespace rediv
