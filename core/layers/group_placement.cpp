#include <algorithm>
#include <cmath>
#include <set>

#include "layers/document_access.h"
#include "layers/free_layers.h"
#include "layers/group_row_moves.h"
#include "layers/layer_rows.h"

namespace rediv {
namespace {

constexpr double kNoMove = 0.0005;

std::string_view kindWord(TrackKind kind) {
    switch (kind) {
    case TrackKind::primaryVideo:
        return "วิดีโอ";
    case TrackKind::alternate:
        return "เทคสำรอง";
    default:
        return "พื้นหลัง";
    }
}

// The row a group's items from `source` move into: its look follows the source row's kind.
TimelineTrack newRowFrom(const TimelineDocument& doc, std::size_t source, const std::vector<LayerItemRef>& held) {
    const TimelineTrack& from = doc.tracks[source];
    const TimelineSegment* firstSegment = nullptr;
    for (const LayerItemRef& ref : held) {
        if (!ref.isSegment())
            continue;
        if (const std::optional<SegmentLocation> at = doc.segment(ref.id)) {
            firstSegment = &doc.tracks[at->trackIndex].segments[at->segmentIndex];
            break;
        }
    }
    switch (from.kind) {
    case TrackKind::overlayVideo: {
        if (firstSegment == nullptr)
            return newLayerRow(std::string(held.empty() ? "ข้อความ" : rowName(sortOf(doc, held.front()))), true);
        TimelineTrack row = newLayerRow("ภาพแทรก", false);
        row.isMuted = from.isMuted;
        row.includesSourceAudio = from.includesSourceAudio;
        row.volume = from.volume;
        row.duckedByVoice = from.duckedByVoice;
        return row;
    }
    case TrackKind::audio:
        return soundRow(from, firstSegment != nullptr ? soundRowName(doc, *firstSegment) : "เสียงประกอบ");
    default: {
        const auto count = std::count_if(doc.tracks.begin(), doc.tracks.end(),
                                         [&](const TimelineTrack& t) { return t.kind == from.kind; });
        TimelineTrack row = newLayerRow(std::string(kindWord(from.kind)) + " " + std::to_string(count + 1), false);
        row.kind = from.kind;
        return row;
    }
    }
}

bool destinationHolds(const TimelineDocument& doc, std::size_t source, const GroupMove::Destination& destination) {
    const TrackKind kind = doc.tracks[source].kind;
    if (destination.kind == GroupMove::Destination::Kind::same)
        return true;
    const std::optional<std::size_t> target = trackIndexWithID(doc, destination.row);
    if (!target || doc.tracks[*target].kind != kind)
        return false;
    return destination.kind == GroupMove::Destination::Kind::newRow || !doc.tracks[*target].isLocked;
}

void shiftMember(TimelineDocument& doc, const LayerItemRef& ref, double dt, const UUID& target) {
    switch (ref.family) {
    case LayerItemRef::Family::segment: {
        const std::optional<SegmentLocation> at = doc.segment(ref.id);
        const std::optional<std::size_t> row = trackIndexWithID(doc, target);
        if (!at || !row)
            return;
        std::vector<TimelineSegment>& segments = doc.tracks[at->trackIndex].segments;
        TimelineSegment segment = std::move(segments[at->segmentIndex]);
        segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(at->segmentIndex));
        segment.timelineStart = std::max(0.0, segment.timelineStart + dt);
        segment.provenance = Provenance::manual;
        doc.insertByTime(std::move(segment), *row);
        if (isLayerRow(doc.tracks[*row]))
            doc.tracks[*row].isItemRow = false;
        return;
    }
    case LayerItemRef::Family::overlay:
        for (OverlayItem& o : doc.overlays) {
            if (o.id == ref.id) {
                o.start = std::max(0.0, o.start + dt);
                o.trackID = target;
                return;
            }
        }
        return;
    case LayerItemRef::Family::effect:
        for (VideoEffect& e : doc.effects) {
            if (e.id == ref.id) {
                e.start = std::max(0.0, e.start + dt);
                e.trackID = target;
                return;
            }
        }
        return;
    }
}

void dropRowsLeftEmpty(TimelineDocument& doc, const std::set<TrackKind>& touched) {
    dropEmptyRows(doc);
    for (TrackKind kind : touched) {
        if (kind != TrackKind::overlayVideo)
            dropEmptyExtraLayers(doc, kind);
    }
}

} // namespace

std::optional<std::string> placeGroup(TimelineDocument& doc, const GroupMove& move) {
    std::vector<LayerItemRef> movable;
    for (const LayerItemRef& member : move.members) {
        if (groupMovable(doc, member))
            movable.push_back(member);
    }
    if (movable.empty() || !std::isfinite(move.dt) || (std::abs(move.dt) <= kNoMove && !move.changesRows()))
        return std::nullopt;
    std::map<LayerItemRef, UUID> origin;
    std::set<UUID> sourceRows;
    for (const LayerItemRef& member : movable) {
        origin[member] = doc.tracks[*trackIndexOf(doc, member)].id;
        if (!isCaption(doc, member))
            sourceRows.insert(origin[member]);
    }
    for (const UUID& row : sourceRows) {
        auto destination = move.destinations.find(row);
        if (destination != move.destinations.end() && !destinationHolds(doc, *trackIndexWithID(doc, row), destination->second))
            return std::nullopt;
    }

    std::vector<UUID> order;
    for (const TimelineTrack& t : doc.tracks)
        order.push_back(t.id);
    std::map<UUID, UUID> targetOf;
    std::map<UUID, std::size_t> insertedBelow;
    std::set<TrackKind> touched;
    bool created = false;
    for (const UUID& source : order) {
        auto destination = move.destinations.find(source);
        const std::optional<std::size_t> at = trackIndexWithID(doc, source);
        if (destination == move.destinations.end() || !at)
            continue;
        std::vector<LayerItemRef> held;
        for (const LayerItemRef& member : movable) {
            if (origin[member] == source && !isCaption(doc, member))
                held.push_back(member);
        }
        if (held.empty())
            continue;
        touched.insert(doc.tracks[*at].kind);
        const GroupMove::Destination& where = destination->second;
        if (where.kind == GroupMove::Destination::Kind::row) {
            targetOf[source] = where.row;
        } else if (where.kind == GroupMove::Destination::Kind::newRow) {
            TimelineTrack row = newRowFrom(doc, *at, held);
            targetOf[source] = row.id;
            const std::size_t beside = *trackIndexWithID(doc, where.row);
            const std::size_t index = where.above ? beside : beside + 1 + insertedBelow[where.row]++;
            doc.tracks.insert(doc.tracks.begin() + static_cast<std::ptrdiff_t>(index), std::move(row));
            created = true;
        } else {
            targetOf[source] = source;
        }
    }

    bool changedRows = false;
    for (const LayerItemRef& member : movable) {
        const UUID from = origin[member];
        auto mapped = targetOf.find(from);
        const UUID target = isCaption(doc, member) || mapped == targetOf.end() ? from : mapped->second;
        changedRows = changedRows || target != from;
        shiftMember(doc, member, move.dt, target);
    }
    if (changedRows)
        dropRowsLeftEmpty(doc, touched);

    const std::string n = std::to_string(movable.size());
    if (created)
        return "ย้าย " + n + " ชิ้นไปเลเยอร์ใหม่";
    if (changedRows)
        return "ย้าย " + n + " ชิ้นไปอีกเลเยอร์";
    return "ย้าย " + n + " ชิ้น";
}

} // namespace rediv
