#include "layers/layer_drag.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "layers/document_access.h"
#include "layers/free_layers.h"
#include "timeline/interval_collision.h"
#include "layers/layer_rows.h"

namespace rediv {


namespace {

constexpr double kTolerance = IntervalCollision::tolerance;
// Own-row moves this small change nothing.
constexpr double kNoChange = 0.0005;

std::optional<std::size_t> firstTrack(const TimelineDocument& doc, const UUID& id) {
    for (std::size_t i = 0; i < doc.tracks.size(); ++i) {
        if (doc.tracks[i].id == id)
            return i;
    }
    return std::nullopt;
}

// A drop on another row: where the item fits as asked it lands there; on a
// track hover it takes the nearest free start, otherwise a new row beside.
FreeDrop dropOnOtherRow(double p, double d, const FreeHover& hover, const std::vector<TimeRange>& taken) {
    if (IntervalCollision::fits(p, d, taken))
        return FreeDrop{p, FreeTarget::onTrack(hover.row), false};
    if (hover.kind == FreeHover::Kind::track)
        return FreeDrop{IntervalCollision::nearestFit(p, d, taken), FreeTarget::onTrack(hover.row), true};
    return FreeDrop{p, FreeTarget::newLayerBeside(hover.row, hover.above), false};
}

// Whether a new row beside `row` would sit right where the item's own row is.
bool besideOwnRow(std::size_t row, std::size_t own, bool above) {
    return row == own || (row == own + 1 && above) || (row + 1 == own && !above);
}

// The free start nearest the wanted one within the swept interval; spans that
// already overlap the item's current place do not block it.
FreeDrop ownRowFit(double current, double duration, double wanted, std::vector<TimeRange> taken) {
    std::erase_if(taken, [&](const TimeRange& span) {
        return current + duration - kTolerance > span.lower && span.upper - kTolerance > current;
    });
    const double p = std::max(wanted, 0.0);
    if (IntervalCollision::fits(p, duration, taken))
        return {p, FreeTarget::ownRow(), false};
    const double o = std::max(current, 0.0);
    const double low = std::min(p, o);
    const double high = std::max(p, o);
    std::optional<double> best;
    for (const TimeRange& range : IntervalCollision::validStarts(duration, taken)) {
        const double a = std::max(range.lower, low);
        const double c = std::min(range.upper, high);
        if (c + kTolerance < a)
            continue;
        if (p >= o)
            best = best ? std::max(*best, c) : c;
        else
            best = best ? std::min(*best, a) : a;
    }
    if (!best || !std::isfinite(p - *best))
        return {p, FreeTarget::ownRow(), false};
    return {*best, FreeTarget::ownRow(), std::abs(p - *best) > kTolerance};
}

FreeHover captionHover(const TimelineDocument& doc, FreeHover hover, std::size_t row) {
    std::optional<TrackSpan> block = captionBlock(doc);
    if (!block || !block->contains(row))
        return FreeHover::ownRow();
    switch (hover.kind) {
    case FreeHover::Kind::own:
        return hover;
    case FreeHover::Kind::beyond:
        return hover.above ? FreeHover::ownRow() : hover;
    case FreeHover::Kind::track:
    case FreeHover::Kind::rowOrNew:
    case FreeHover::Kind::newRow: {
        std::optional<std::size_t> at = firstTrack(doc, hover.row);
        if (at && block->contains(*at))
            return *at == row ? FreeHover::ownRow() : FreeHover::onTrack(hover.row);
        if (at && *at > block->upper)
            return FreeHover::beyondAll(false);
        return FreeHover::ownRow();
    }
    }
    return FreeHover::ownRow();
}

} // namespace

std::optional<FreeDrop> resolveFreeDrag(const TimelineDocument& doc, const UUID& segmentID, double proposedStart,
                                        const FreeHover& hover) {
    auto at = doc.segment(segmentID);
    if (!at)
        return std::nullopt;
    const std::size_t own = at->trackIndex;
    const TimelineTrack& ownTrack = doc.tracks[own];
    if (!isLayered(ownTrack.kind))
        return std::nullopt;
    const TimelineSegment& clip = ownTrack.segments[at->segmentIndex];
    const double p = std::max(proposedStart, 0.0);
    const double d = clip.duration;
    const FreeDrop stay = ownRowFit(clip.timelineStart, d, proposedStart, doc.occupied(own, segmentID));

    auto usable = [&](const UUID& id, bool lockedAllowed) -> std::optional<std::size_t> {
        std::optional<std::size_t> row = firstTrack(doc, id);
        if (!row)
            return std::nullopt;
        const TimelineTrack& track = doc.tracks[*row];
        if (track.kind != ownTrack.kind || isItemRowTrack(track) || (!lockedAllowed && track.isLocked))
            return std::nullopt;
        return row;
    };

    switch (hover.kind) {
    case FreeHover::Kind::own:
        return stay;
    case FreeHover::Kind::track:
    case FreeHover::Kind::rowOrNew: {
        if (hover.row == ownTrack.id)
            return stay;
        std::optional<std::size_t> row = usable(hover.row, false);
        if (!row)
            return stay;
        return dropOnOtherRow(p, d, hover, doc.occupied(*row, std::nullopt));
    }
    case FreeHover::Kind::newRow: {
        std::optional<std::size_t> row = usable(hover.row, true);
        if (!row)
            return stay;
        if (ownTrack.segments.size() == 1 && besideOwnRow(*row, own, hover.above))
            return stay;
        return FreeDrop{p, FreeTarget::newLayerBeside(hover.row, hover.above), false};
    }
    case FreeHover::Kind::beyond: {
        std::optional<std::size_t> edge;
        for (std::size_t i = 0; i < doc.tracks.size(); ++i) {
            if (doc.tracks[i].kind != ownTrack.kind || isItemRowTrack(doc.tracks[i]))
                continue;
            if (!edge || !hover.above)
                edge = i;
        }
        const UUID beside = edge ? doc.tracks[*edge].id : ownTrack.id;
        return FreeDrop{p, FreeTarget::newLayerBeside(beside, hover.above), false};
    }
    }
    return stay;
}

std::optional<std::string> placeFree(TimelineDocument& doc, const UUID& segmentID, const FreeDrop& drop) {
    auto at = doc.segment(segmentID);
    if (!at || !isLayered(doc.tracks[at->trackIndex].kind))
        return std::nullopt;
    const std::size_t own = at->trackIndex;
    const TrackKind kind = doc.tracks[own].kind;
    TimelineSegment& clip = doc.tracks[own].segments[at->segmentIndex];

    switch (drop.target.kind) {
    case FreeTarget::Kind::own:
        if (std::abs(clip.timelineStart - drop.start) <= kNoChange)
            return std::nullopt;
        clip.timelineStart = drop.start;
        clip.provenance = Provenance::manual;
        return "ย้ายคลิป";
    case FreeTarget::Kind::track: {
        std::optional<std::size_t> row = firstTrack(doc, drop.target.row);
        if (!row || *row == own || doc.tracks[*row].kind != kind)
            return std::nullopt;
        TimelineSegment moved = std::move(clip);
        doc.tracks[own].segments.erase(doc.tracks[own].segments.begin() + static_cast<std::ptrdiff_t>(at->segmentIndex));
        moved.timelineStart = drop.start;
        moved.provenance = Provenance::manual;
        doc.insertByTime(std::move(moved), *row);
        dropEmptyExtraLayers(doc, kind);
        return "ย้ายไปอีกเลเยอร์";
    }
    case FreeTarget::Kind::newLayer: {
        std::optional<std::size_t> beside = firstTrack(doc, drop.target.row);
        if (!beside)
            return std::nullopt;
        TimelineSegment moved = std::move(clip);
        doc.tracks[own].segments.erase(doc.tracks[own].segments.begin() + static_cast<std::ptrdiff_t>(at->segmentIndex));
        moved.timelineStart = drop.start;
        moved.provenance = Provenance::manual;
        std::size_t row = 0;
        if (kind == TrackKind::audio) {
            TimelineTrack sound = soundRow(doc.tracks[own], soundRowName(doc, moved));
            row = drop.target.above ? *beside : *beside + 1;
            doc.tracks.insert(doc.tracks.begin() + static_cast<std::ptrdiff_t>(row), std::move(sound));
        } else {
            row = newLayer(doc, *beside, drop.target.above);
        }
        doc.tracks[row].segments = {std::move(moved)};
        dropEmptyExtraLayers(doc, kind);
        return drop.target.above ? "ย้ายขึ้นเลเยอร์ใหม่" : "ย้ายลงเลเยอร์ใหม่";
    }
    }
    return std::nullopt;
}

std::optional<FreeDrop> resolveLayerDrag(const TimelineDocument& doc, const LayerItemRef& ref, double proposedStart,
                                         const FreeHover& requested) {
    const std::optional<std::size_t> own = rowOf(doc, ref);
    if (!own || doc.tracks[*own].isLocked)
        return std::nullopt;
    const std::optional<std::pair<double, double>> span = spanOf(doc, ref);
    if (!span)
        return std::nullopt;
    const bool caption = isCaption(doc, ref);
    const FreeHover hover = caption ? captionHover(doc, requested, *own) : requested;
    const double p = std::max(proposedStart, 0.0);
    const double d = span->second;
    const UUID ownID = doc.tracks[*own].id;
    const FreeDrop stay = ownRowFit(span->first, d, proposedStart, occupiedOnRow(doc, *own, {ref}));

    auto usable = [&](const UUID& id, bool lockedAllowed) -> std::optional<std::size_t> {
        std::optional<std::size_t> row = firstTrack(doc, id);
        if (!row || !isLayerRow(doc.tracks[*row]) || (!lockedAllowed && doc.tracks[*row].isLocked))
            return std::nullopt;
        return row;
    };

    switch (hover.kind) {
    case FreeHover::Kind::own:
        return stay;
    case FreeHover::Kind::track:
    case FreeHover::Kind::rowOrNew: {
        if (hover.row == ownID)
            return stay;
        std::optional<std::size_t> row = usable(hover.row, false);
        if (!row)
            return stay;
        return dropOnOtherRow(p, d, hover, occupiedOnRow(doc, *row, {ref}));
    }
    case FreeHover::Kind::newRow: {
        std::optional<std::size_t> row = usable(hover.row, true);
        if (!row)
            return stay;
        const bool alone = rowItems(doc, *own).size() == 1 && doc.tracks[*own].segments.size() <= 1;
        if (alone && besideOwnRow(*row, *own, hover.above))
            return stay;
        return FreeDrop{p, FreeTarget::newLayerBeside(hover.row, hover.above), false};
    }
    case FreeHover::Kind::beyond: {
        std::optional<std::size_t> edge;
        std::optional<TrackSpan> block = captionBlock(doc);
        if (caption && block) {
            edge = block->upper;
        } else {
            const std::vector<std::size_t> rows = layerRowIndices(doc);
            if (rows.empty())
                return std::nullopt;
            edge = hover.above ? rows.front() : rows.back();
        }
        return FreeDrop{p, FreeTarget::newLayerBeside(doc.tracks[*edge].id, hover.above), false};
    }
    }
    return stay;
}

std::optional<std::string> placeLayerItem(TimelineDocument& doc, const LayerItemRef& ref, const FreeDrop& drop) {
    const std::optional<std::size_t> own = rowOf(doc, ref);
    if (!own || doc.tracks[*own].isLocked)
        return std::nullopt;
    const std::optional<std::pair<double, double>> span = spanOf(doc, ref);
    if (!span)
        return std::nullopt;

    std::size_t destination = *own;
    std::string name;
    switch (drop.target.kind) {
    case FreeTarget::Kind::own:
        if (std::abs(span->first - drop.start) <= kNoChange)
            return std::nullopt;
        name = ref.isSegment() ? "ย้ายคลิป" : ref.isOverlay() ? "ย้ายภาพซ้อน" : "ย้ายเอฟเฟกต์";
        break;
    case FreeTarget::Kind::track: {
        std::optional<std::size_t> row = firstTrack(doc, drop.target.row);
        if (!row || *row == *own || !isLayerRow(doc.tracks[*row]) || doc.tracks[*row].isLocked)
            return std::nullopt;
        destination = *row;
        name = "ย้ายไปอีกเลเยอร์";
        break;
    }
    case FreeTarget::Kind::newLayer: {
        std::optional<std::size_t> beside = firstTrack(doc, drop.target.row);
        if (!beside || !isLayerRow(doc.tracks[*beside]))
            return std::nullopt;
        TimelineTrack row = newLayerRow("", !ref.isSegment());
        if (ref.isSegment()) {
            const TimelineTrack& former = doc.tracks[*own];
            row.name = "ภาพแทรก";
            row.isMuted = former.isMuted;
            row.includesSourceAudio = former.includesSourceAudio;
            row.volume = former.volume;
            row.duckedByVoice = former.duckedByVoice;
        } else {
            row.name = std::string(rowName(sortOf(doc, ref)));
        }
        destination = drop.target.above ? *beside : *beside + 1;
        doc.tracks.insert(doc.tracks.begin() + static_cast<std::ptrdiff_t>(destination), std::move(row));
        name = drop.target.above ? "ย้ายขึ้นเลเยอร์ใหม่" : "ย้ายลงเลเยอร์ใหม่";
        break;
    }
    }

    const UUID destinationID = doc.tracks[destination].id;
    switch (ref.family) {
    case LayerItemRef::Family::overlay:
        for (OverlayItem& overlay : doc.overlays) {
            if (overlay.id == ref.id) {
                overlay.start = drop.start;
                overlay.trackID = destinationID;
                break;
            }
        }
        break;
    case LayerItemRef::Family::effect:
        for (VideoEffect& effect : doc.effects) {
            if (effect.id == ref.id) {
                effect.start = drop.start;
                effect.trackID = destinationID;
                break;
            }
        }
        break;
    case LayerItemRef::Family::segment: {
        auto at = doc.segment(ref.id);
        std::vector<TimelineSegment>& segments = doc.tracks[at->trackIndex].segments;
        TimelineSegment moved = std::move(segments[at->segmentIndex]);
        segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(at->segmentIndex));
        moved.timelineStart = drop.start;
        moved.provenance = Provenance::manual;
        const std::size_t row = *rowIndex(doc, destinationID);
        doc.insertByTime(std::move(moved), row);
        doc.tracks[row].isItemRow = false;
        break;
    }
    }
    dropEmptyRows(doc);
    return name;
}

} // namespace rediv
