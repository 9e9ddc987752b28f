#include "timeline/stabilize_key.h"

#include <set>

#include "timeline/timeline_document.h"

namespace rediv {

double zoom(StabilizeLevel level) {
    switch (level) {
    case StabilizeLevel::light: return 1.05;
    case StabilizeLevel::medium: return 1.1;
    case StabilizeLevel::strong: return 1.15;
    }
    return 1.1;
}

int windowFrames(StabilizeLevel level) {
    switch (level) {
    case StabilizeLevel::light: return 15;
    case StabilizeLevel::medium: return 30;
    case StabilizeLevel::strong: return 60;
    }
    return 30;
}

std::string_view label(StabilizeLevel level) {
    switch (level) {
    case StabilizeLevel::light: return "เบา";
    case StabilizeLevel::medium: return "กลาง";
    case StabilizeLevel::strong: return "แรง";
    }
    return "กลาง";
}

std::vector<StabilizeKey>
TimelineDocument::pendingStabilizations(const std::map<StabilizeKey, std::string>& ready) const {
    std::set<StabilizeKey> keys;
    for (const TimelineTrack& track : tracks) {
        if (track.kind != TrackKind::primaryVideo && track.kind != TrackKind::overlayVideo)
            continue;
        if (track.isHidden)
            continue;
        for (const TimelineSegment& segment : track.segments) {
            if (segment.isActive() && segment.stabilize)
                keys.insert(StabilizeKey{segment.sourceURL, *segment.stabilize});
        }
    }
    std::vector<StabilizeKey> pending;
    for (const StabilizeKey& key : keys) {
        if (!ready.contains(key))
            pending.push_back(key);
    }
    return pending;
}

} // namespace rediv
