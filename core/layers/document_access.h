#pragma once

// Small adapters over the timeline model used throughout the layer rows, kept
// in one place so the layer code reads the same whatever the model's spelling.

#include <cstddef>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/url.h"
#include "timeline/timeline_document.h"

namespace rediv {

// The main track's index, or the number of tracks when there is none.
inline std::size_t mainOrEnd(const TimelineDocument& doc) {
    std::optional<std::size_t> main = doc.primaryIndex();
    return main ? *main : doc.tracks.size();
}

// The index of the first track of any kind with this id.
inline std::optional<std::size_t> trackIndexWithID(const TimelineDocument& doc, const UUID& id) {
    for (std::size_t i = 0; i < doc.tracks.size(); ++i) {
        if (doc.tracks[i].id == id)
            return i;
    }
    return std::nullopt;
}

inline bool isLayerRow(const TimelineTrack& track) { return track.kind == TrackKind::overlayVideo; }
inline bool isItemRowTrack(const TimelineTrack& track) { return isLayerRow(track) && track.isItemRow; }
inline bool isPlaying(const TimelineSegment& segment) { return segment.state != SegmentState::ignored; }

template <typename Item> double itemEnd(const Item& item) { return item.start + item.duration; }

} // namespace rediv

namespace rediv {

// A new layer row: fresh id, no segments, every flag off, volume 1.
inline TimelineTrack newLayerRow(std::string name, bool itemRow, std::optional<UUID> id = std::nullopt) {
    TimelineTrack track;
    track.id = id ? *id : UUID::random();
    track.kind = TrackKind::overlayVideo;
    track.name = std::move(name);
    track.isMagnetic = false;
    track.isMuted = false;
    track.isHidden = false;
    track.isLocked = false;
    track.includesSourceAudio = false;
    track.volume = 1.0;
    track.duckedByVoice = false;
    track.duckDB.reset();
    track.musicStyle.reset();
    track.forward.reset();
    track.isItemRow = itemRow;
    return track;
}

} // namespace rediv

namespace rediv {


} // namespace rediv

namespace rediv {

// The file name of a segment's source, percent-decoded.
inline std::string sourceFileName(const TimelineSegment& segment) {
    std::optional<URL> url = URL::parse(segment.sourceURL);
    if (!url)
        return {};
    return url->lastPathComponent();
}

} // namespace rediv

namespace rediv {

// The overlays that are drawn: not cut away, not of a hidden kind, not on a
// hidden overlay-video row; in list order.
inline std::vector<OverlayItem> visibleOverlays(const TimelineDocument& doc) {
    std::vector<OverlayItem> shown;
    for (const OverlayItem& overlay : doc.overlays) {
        if (overlay.cutAway)
            continue;
        if (std::find(doc.hiddenOverlayKinds.begin(), doc.hiddenOverlayKinds.end(), overlay.kind) !=
            doc.hiddenOverlayKinds.end())
            continue;
        const bool onHiddenRow = overlay.trackID && std::any_of(doc.tracks.begin(), doc.tracks.end(), [&](const TimelineTrack& t) {
            return t.id == *overlay.trackID && isLayerRow(t) && t.isHidden;
        });
        if (!onHiddenRow)
            shown.push_back(overlay);
    }
    return shown;
}

} // namespace rediv
