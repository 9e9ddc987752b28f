#include "layers/layers_fixture.h"

#include <algorithm>
#include <set>

#include "layers/layer_rows.h"
#include "layers/row_placement.h"

namespace rediv::test {
namespace {

TimelineSegment clip(double start, double duration) {
    TimelineSegment segment;
    segment.sourceURL = "file:///media/clip.mp4";
    segment.timelineStart = start;
    segment.duration = duration;
    return segment;
}

} // namespace

UUID DocBuilder::mainTrack(std::vector<std::pair<double, double>> clips) {
    TimelineTrack track;
    track.kind = TrackKind::primaryVideo;
    track.name = "วิดีโอ";
    track.isMagnetic = true;
    for (auto [start, duration] : clips)
        track.segments.push_back(clip(start, duration));
    doc.tracks.push_back(track);
    return track.id;
}

UUID DocBuilder::itemRow(std::string name) {
    TimelineTrack track;
    track.kind = TrackKind::overlayVideo;
    track.name = std::move(name);
    track.isItemRow = true;
    doc.tracks.push_back(track);
    return track.id;
}

UUID DocBuilder::videoRow(std::vector<std::pair<double, double>> clips, std::string name) {
    TimelineTrack track;
    track.kind = TrackKind::overlayVideo;
    track.name = std::move(name);
    for (auto [start, duration] : clips)
        track.segments.push_back(clip(start, duration));
    doc.tracks.push_back(track);
    return track.id;
}

UUID DocBuilder::audioRow(std::string name) {
    TimelineTrack track;
    track.kind = TrackKind::audio;
    track.name = std::move(name);
    doc.tracks.push_back(track);
    return track.id;
}

UUID DocBuilder::overlay(OverlayKind kind, double start, double duration, std::optional<UUID> row) {
    OverlayItem item;
    item.kind = kind;
    item.text = "ข้อความ";
    item.start = start;
    item.duration = duration;
    item.trackID = row;
    doc.overlays.push_back(item);
    return item.id;
}

UUID DocBuilder::effect(VideoEffectKind kind, double start, double duration, std::optional<UUID> row) {
    VideoEffect effect;
    effect.kind = kind;
    effect.start = start;
    effect.duration = duration;
    effect.trackID = row;
    doc.effects.push_back(effect);
    return effect.id;
}

TimelineTrack& DocBuilder::track(const UUID& id) { return doc.tracks[indexOf(id)]; }

OverlayItem& DocBuilder::overlayWithID(const UUID& id) {
    return *std::find_if(doc.overlays.begin(), doc.overlays.end(), [&](const OverlayItem& o) { return o.id == id; });
}

VideoEffect& DocBuilder::effectWithID(const UUID& id) {
    return *std::find_if(doc.effects.begin(), doc.effects.end(), [&](const VideoEffect& e) { return e.id == id; });
}

std::size_t DocBuilder::indexOf(const UUID& trackID) const {
    for (std::size_t i = 0; i < doc.tracks.size(); ++i) {
        if (doc.tracks[i].id == trackID)
            return i;
    }
    return doc.tracks.size();
}

std::optional<std::string> brokenRowInvariant(const TimelineDocument& doc) {
    std::set<UUID> rows;
    for (std::size_t i : layerRowIndices(doc))
        rows.insert(doc.tracks[i].id);
    for (const OverlayItem& overlay : doc.overlays) {
        if (!overlay.trackID || !rows.contains(*overlay.trackID))
            return "an overlay names no layer row";
    }
    for (const VideoEffect& effect : doc.effects) {
        if (!effect.trackID || !rows.contains(*effect.trackID))
            return "an effect names no layer row";
    }
    const std::set<UUID> holding = rowsHoldingItems(doc);
    for (std::size_t i : layerRowIndices(doc)) {
        if (!clashesOnRow(doc, i).empty())
            return "row " + std::to_string(i) + " holds clashing items";
        const TimelineTrack& track = doc.tracks[i];
        if (track.isItemRow && track.segments.empty() && !holding.contains(track.id) && doc.captionRowID != track.id)
            return "row " + std::to_string(i) + " is an empty item row";
    }
    return std::nullopt;
}

} // namespace rediv::test
