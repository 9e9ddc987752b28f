#pragma once

#include <cstdio>
#include <string>

#include "timeline/timeline_document.h"

namespace rediv::test {

// The main track as a short text: each segment's label (gap clips "g") and
// length, ignored ones in parentheses: "a4 g1 (b2)".
inline std::string mainShape(const TimelineDocument& doc) {
    std::optional<std::size_t> main = doc.primaryIndex();
    if (!main)
        return "-";
    std::string out;
    for (const TimelineSegment& s : doc.tracks[*main].segments) {
        char length[32];
        std::snprintf(length, sizeof length, "%g", s.duration);
        std::string piece = (s.isGapClip() ? std::string("g") : s.label) + length;
        if (!s.isActive())
            piece = "(" + piece + ")";
        out += (out.empty() ? "" : " ") + piece;
    }
    return out;
}

} // namespace rediv::test
