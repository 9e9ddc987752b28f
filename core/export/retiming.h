#pragma once

#include <string>
#include <vector>

namespace rediv {
struct TimelineSegment;
}

namespace rediv::FFmpegExport {

// Matching clip and source seconds of a segment (source absolute in the file).
struct Knot {
    double clip = 0;
    double source = 0;
    friend bool operator==(const Knot&, const Knot&) = default;
};

// The segment's time map thinned to at most `limit` pieces (at least two knots).
std::vector<Knot> knots(const TimelineSegment& segment, int limit);

struct Retimed {
    double start = 0; // absolute source seconds of the trim window
    double end = 0;
    std::string setpts; // a whole filter, without a leading comma
};

// The source window and timestamp filter of a segment's picture, widened by
// `pre` clip seconds before and `post` after it.
Retimed retime(const TimelineSegment& segment, double pre, double post);

// A sound speed ratio as a chain of "atempo" items, each within 0.5…2; empty
// or beginning with ",". A ratio that is not a finite number gives no items.
std::string atempo(double ratio);

} // namespace rediv::FFmpegExport
