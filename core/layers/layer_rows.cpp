#include "layers/layer_rows.h"

#include <algorithm>

#include "layers/document_access.h"

namespace rediv {


std::vector<std::size_t> layerRowIndices(const TimelineDocument& doc) {
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < doc.tracks.size(); ++i) {
        if (isLayerRow(doc.tracks[i]))
            rows.push_back(i);
    }
    return rows;
}

std::optional<TrackSpan> captionBlock(const TimelineDocument& doc) {
    std::optional<std::size_t> top = rowIndex(doc, doc.captionRowID);
    if (!top)
        return std::nullopt;
    std::size_t last = *top;
    while (last + 1 < doc.tracks.size()) {
        const TimelineTrack& next = doc.tracks[last + 1];
        if (!isLayerRow(next) || !next.isItemRow || sortsOnRow(doc, last + 1) != std::set{LayerItemSort::caption})
            break;
        ++last;
    }
    return TrackSpan{*top, last};
}

std::optional<std::size_t> rowIndex(const TimelineDocument& doc, const std::optional<UUID>& trackID) {
    if (!trackID)
        return std::nullopt;
    for (std::size_t i = 0; i < doc.tracks.size(); ++i) {
        if (doc.tracks[i].id == *trackID && isLayerRow(doc.tracks[i]))
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> rowOf(const TimelineDocument& doc, const LayerItemRef& ref) {
    switch (ref.family) {
    case LayerItemRef::Family::segment: {
        auto found = doc.segment(ref.id);
        if (!found || !isLayerRow(doc.tracks[found->trackIndex]))
            return std::nullopt;
        return found->trackIndex;
    }
    case LayerItemRef::Family::overlay:
        for (const OverlayItem& overlay : doc.overlays) {
            if (overlay.id == ref.id)
                return rowIndex(doc, overlay.trackID);
        }
        return std::nullopt;
    case LayerItemRef::Family::effect:
        for (const VideoEffect& effect : doc.effects) {
            if (effect.id == ref.id)
                return rowIndex(doc, effect.trackID);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

bool isLocked(const TimelineDocument& doc, const LayerItemRef& ref) {
    if (ref.isSegment()) {
        auto found = doc.segment(ref.id);
        return found && doc.tracks[found->trackIndex].isLocked;
    }
    std::optional<std::size_t> row = rowOf(doc, ref);
    return row && doc.tracks[*row].isLocked;
}

std::set<UUID> rowsHoldingItems(const TimelineDocument& doc) {
    std::set<UUID> ids;
    for (const OverlayItem& overlay : doc.overlays) {
        if (overlay.trackID)
            ids.insert(*overlay.trackID);
    }
    for (const VideoEffect& effect : doc.effects) {
        if (effect.trackID)
            ids.insert(*effect.trackID);
    }
    return ids;
}

LayerItemSort layerItemSort(OverlayKind kind) {
    switch (kind) {
    case OverlayKind::image:
        return LayerItemSort::image;
    case OverlayKind::text:
        return LayerItemSort::text;
    case OverlayKind::caption:
        return LayerItemSort::caption;
    }
    return LayerItemSort::text;
}

bool effectCovers(VideoEffectKind kind) {
    if (kind == VideoEffectKind::zoomLens)
        return true;
    return !VideoEffectKinds::movesPicture(kind) && !VideoEffectKinds::drawsOnPixels(kind);
}

std::vector<RowItem> rowItems(const TimelineDocument& doc, std::size_t row) {
    const TimelineTrack& track = doc.tracks[row];
    std::vector<RowItem> items;
    for (const TimelineSegment& segment : track.segments) {
        if (!isPlaying(segment))
            continue;
        items.push_back({LayerItemRef::segment(segment.id), LayerItemSort::video, segment.timelineStart,
                         segment.timelineStart + segment.duration, true});
    }
    for (const OverlayItem& overlay : doc.overlays) {
        if (overlay.trackID != track.id || overlay.cutAway)
            continue;
        items.push_back({LayerItemRef::overlay(overlay.id), layerItemSort(overlay.kind), overlay.start,
                         itemEnd(overlay), false});
    }
    for (const VideoEffect& effect : doc.effects) {
        if (effect.trackID != track.id || effect.cutAway)
            continue;
        items.push_back({LayerItemRef::effect(effect.id), LayerItemSort::effect, effect.start, itemEnd(effect),
                         effectCovers(effect.kind)});
    }
    return items;
}

std::vector<TimeRange> occupiedOnRow(const TimelineDocument& doc, std::size_t row,
                                     const std::set<LayerItemRef>& except) {
    std::vector<TimeRange> spans;
    for (const RowItem& item : rowItems(doc, row)) {
        if (!except.contains(item.ref))
            spans.push_back({item.start, std::max(item.start, item.end)});
    }
    return spans;
}

std::set<LayerItemSort> sortsOnRow(const TimelineDocument& doc, std::size_t row) {
    const TimelineTrack& track = doc.tracks[row];
    std::set<LayerItemSort> sorts;
    if (!track.segments.empty())
        sorts.insert(LayerItemSort::video);
    for (const OverlayItem& overlay : doc.overlays) {
        if (overlay.trackID == track.id)
            sorts.insert(layerItemSort(overlay.kind));
    }
    for (const VideoEffect& effect : doc.effects) {
        if (effect.trackID == track.id) {
            sorts.insert(LayerItemSort::effect);
            break;
        }
    }
    return sorts;
}

std::set<UUID> hiddenRowIDs(const TimelineDocument& doc) {
    std::set<UUID> ids;
    for (const TimelineTrack& track : doc.tracks) {
        if (isLayerRow(track) && track.isHidden)
            ids.insert(track.id);
    }
    return ids;
}

std::set<UUID> wordOnlyRowIDs(const TimelineDocument& doc) {
    std::set<UUID> words;
    std::set<UUID> pictures;
    for (const OverlayItem& overlay : doc.overlays) {
        if (!overlay.trackID)
            continue;
        if (overlay.kind == OverlayKind::image)
            pictures.insert(*overlay.trackID);
        else
            words.insert(*overlay.trackID);
    }
    if (doc.captionRowID)
        words.insert(*doc.captionRowID);
    for (const TimelineTrack& track : doc.tracks) {
        if (isLayerRow(track) && !track.segments.empty())
            pictures.insert(track.id);
    }
    for (const VideoEffect& effect : doc.effects) {
        if (effect.trackID)
            pictures.insert(*effect.trackID);
    }
    std::set<UUID> result;
    std::set_difference(words.begin(), words.end(), pictures.begin(), pictures.end(),
                        std::inserter(result, result.end()));
    return result;
}

std::vector<TimelineTrack> laneTracks(const TimelineDocument& doc) {
    std::vector<TimelineTrack> tracks;
    for (const TimelineTrack& track : doc.tracks) {
        if (!(isItemRowTrack(track) && track.segments.empty()))
            tracks.push_back(track);
    }
    return tracks;
}

std::vector<TimelineTrack> compositionTracks(const TimelineDocument& doc) {
    std::vector<TimelineTrack> tracks;
    for (const TimelineTrack& track : doc.tracks) {
        if (!(isLayerRow(track) && track.segments.empty()))
            tracks.push_back(track);
    }
    return tracks;
}

std::size_t newClipLaneIndex(const TimelineDocument& doc) {
    for (std::size_t i = 0; i < doc.tracks.size(); ++i) {
        if (isLayerRow(doc.tracks[i]) && !doc.tracks[i].isItemRow)
            return i;
    }
    return doc.primaryIndex().value_or(0);
}

namespace {

// The caption block and the layer rows outside it, worked out once for naming.
struct NamingContext {
    std::optional<TrackSpan> block;
    std::vector<std::size_t> outside;

    explicit NamingContext(const TimelineDocument& doc) : block(captionBlock(doc)) {
        for (std::size_t row : layerRowIndices(doc)) {
            if (!block || !block->contains(row))
                outside.push_back(row);
        }
    }
};

std::string displayName(const TimelineDocument& doc, const NamingContext& context, std::size_t index) {
    const TimelineTrack& track = doc.tracks[index];
    switch (track.kind) {
    case TrackKind::primaryVideo:
        return "ภาพหลัก";
    case TrackKind::overlayVideo: {
        if (context.block && context.block->contains(index)) {
            const std::size_t place = index - context.block->lower + 1;
            return place == 1 ? "ซับ" : "ซับ " + std::to_string(place);
        }
        auto position = std::find(context.outside.begin(), context.outside.end(), index);
        const std::size_t p = static_cast<std::size_t>(position - context.outside.begin());
        return "เลเยอร์ " + std::to_string(context.outside.size() - p);
    }
    case TrackKind::audio:
        return track.name.empty() ? "เสียง" : track.name;
    case TrackKind::alternate:
        return "เทคสำรอง";
    case TrackKind::backgroundVideo:
        return "พื้นหลัง";
    }
    return track.name;
}

TimelineTrack* firstTrackWithID(TimelineDocument& doc, const UUID& id) {
    for (TimelineTrack& track : doc.tracks) {
        if (track.id == id)
            return &track;
    }
    return nullptr;
}

} // namespace

std::string rowDisplayName(const TimelineDocument& doc, std::size_t index) {
    return displayName(doc, NamingContext(doc), index);
}

std::vector<std::string> rowDisplayNames(const TimelineDocument& doc) {
    const NamingContext context(doc);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < doc.tracks.size(); ++i)
        names.push_back(displayName(doc, context, i));
    return names;
}

std::optional<std::string> setRowLocked(TimelineDocument& doc, const UUID& trackID, bool locked) {
    TimelineTrack* track = firstTrackWithID(doc, trackID);
    if (track == nullptr)
        return std::nullopt;
    track->isLocked = locked;
    return locked ? "ล็อกเลเยอร์" : "ปลดล็อกเลเยอร์";
}

std::optional<std::string> setRowHidden(TimelineDocument& doc, const UUID& trackID, bool hidden) {
    TimelineTrack* track = firstTrackWithID(doc, trackID);
    if (track == nullptr)
        return std::nullopt;
    track->isHidden = hidden;
    if (hidden)
        return "ซ่อนเลเยอร์";
    if (isLayerRow(*track)) {
        const std::set<LayerItemSort> sorts = sortsOnRow(doc, static_cast<std::size_t>(track - doc.tracks.data()));
        std::erase_if(doc.hiddenOverlayKinds,
                      [&](OverlayKind kind) { return sorts.contains(layerItemSort(kind)); });
        if (sorts.contains(LayerItemSort::effect))
            doc.effectsHidden = false;
    }
    return "แสดงเลเยอร์";
}

} // namespace rediv
