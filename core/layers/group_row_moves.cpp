#include "layers/group_row_moves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "layers/document_access.h"
#include "layers/free_layers.h"
#include "layers/layer_rows.h"

namespace rediv {
namespace {

constexpr double kTouch = 0.001;

// The closed spans taken on a row by items outside `except`.
std::vector<TimeRange> busy(const TimelineDocument& doc, std::size_t row, const std::set<LayerItemRef>& except) {
    if (isLayerRow(doc.tracks[row]))
        return occupiedOnRow(doc, row, except);
    std::vector<TimeRange> spans;
    for (const TimelineSegment& s : doc.tracks[row].segments) {
        if (isPlaying(s) && !except.contains(LayerItemRef::segment(s.id)))
            spans.push_back({s.timelineStart, s.timelineEnd()});
    }
    return spans;
}

std::vector<std::size_t> sameKindRows(const TimelineDocument& doc, TrackKind kind) {
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < doc.tracks.size(); ++i) {
        const TimelineTrack& t = doc.tracks[i];
        if (t.kind == kind && (kind == TrackKind::overlayVideo || !t.isItemRow))
            rows.push_back(i);
    }
    return rows;
}

std::optional<std::size_t> position(const std::vector<std::size_t>& rows, std::size_t row) {
    auto it = std::find(rows.begin(), rows.end(), row);
    if (it == rows.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - rows.begin());
}

// A row shift by whole same-kind positions; false when a target row is locked.
bool shiftRows(const TimelineDocument& doc, GroupMove& move, const std::vector<std::size_t>& rows,
               const std::vector<std::size_t>& sources, std::size_t anchorRow, std::size_t targetRow) {
    const std::optional<std::size_t> anchorAt = position(rows, anchorRow);
    const std::optional<std::size_t> targetAt = position(rows, targetRow);
    if (!anchorAt || !targetAt || *anchorAt == *targetAt)
        return true;
    const auto shift = static_cast<std::ptrdiff_t>(*targetAt) - static_cast<std::ptrdiff_t>(*anchorAt);
    std::map<UUID, GroupMove::Destination> fresh;
    for (std::size_t s : sources) {
        const std::ptrdiff_t q = static_cast<std::ptrdiff_t>(*position(rows, s)) + shift;
        const UUID source = doc.tracks[s].id;
        if (q < 0) {
            fresh[source] = GroupMove::Destination::newRowBeside(doc.tracks[rows.front()].id, true);
        } else if (q >= static_cast<std::ptrdiff_t>(rows.size())) {
            fresh[source] = GroupMove::Destination::newRowBeside(doc.tracks[rows.back()].id, false);
        } else {
            const TimelineTrack& target = doc.tracks[rows[static_cast<std::size_t>(q)]];
            if (target.isLocked)
                return false;
            fresh[source] = GroupMove::Destination::onRow(target.id);
        }
    }
    for (const auto& [row, destination] : fresh)
        move.destinations[row] = destination;
    return true;
}

// Whether every segment of the row is a member and nothing else is busy on it.
bool rowHoldsOnlyMembers(const TimelineDocument& doc, std::size_t row, const std::set<LayerItemRef>& members) {
    if (!busy(doc, row, members).empty())
        return false;
    return std::all_of(doc.tracks[row].segments.begin(), doc.tracks[row].segments.end(),
                       [&](const TimelineSegment& s) { return members.contains(LayerItemRef::segment(s.id)); });
}

void applyHover(const TimelineDocument& doc, GroupMove& move, const FreeHover& hover, std::size_t anchorRow,
                const std::vector<std::size_t>& sources, const std::set<LayerItemRef>& members,
                std::optional<bool>& side) {
    const std::vector<std::size_t> rows = sameKindRows(doc, doc.tracks[anchorRow].kind);
    std::vector<std::size_t> sameKindSources;
    for (std::size_t s : sources) {
        if (position(rows, s))
            sameKindSources.push_back(s);
    }
    switch (hover.kind) {
    case FreeHover::Kind::own:
        return;
    case FreeHover::Kind::track:
    case FreeHover::Kind::rowOrNew: {
        if (hover.kind == FreeHover::Kind::rowOrNew)
            side = hover.above;
        const std::optional<std::size_t> target = trackIndexWithID(doc, hover.row);
        if (target && !shiftRows(doc, move, rows, sameKindSources, anchorRow, *target))
            move.refusal = RowMoveRefusal::targetLocked;
        return;
    }
    case FreeHover::Kind::beyond:
        if (rows.empty())
            return;
        for (std::size_t s : sameKindSources)
            move.destinations[doc.tracks[s].id] =
                GroupMove::Destination::newRowBeside(doc.tracks[hover.above ? rows.front() : rows.back()].id, hover.above);
        return;
    case FreeHover::Kind::newRow: {
        const std::optional<std::size_t> beside = trackIndexWithID(doc, hover.row);
        if (!beside || !position(rows, *beside) || sameKindSources.empty())
            return;
        if (sameKindSources.size() == 1 && rowHoldsOnlyMembers(doc, sameKindSources.front(), members)) {
            const std::size_t s = *position(rows, sameKindSources.front());
            const std::size_t b = *position(rows, *beside);
            if (b == s || (hover.above && b == s + 1) || (!hover.above && b + 1 == s))
                return;
        }
        for (std::size_t s : sameKindSources)
            move.destinations[doc.tracks[s].id] = GroupMove::Destination::newRowBeside(hover.row, hover.above);
        return;
    }
    }
}

void sendCollidingRows(const TimelineDocument& doc, GroupMove& move, const std::set<LayerItemRef>& members,
                       std::optional<bool> side) {
    for (std::size_t i = 0; i < doc.tracks.size(); ++i) {
        auto destination = move.destinations.find(doc.tracks[i].id);
        if (destination == move.destinations.end() ||
            destination->second.kind == GroupMove::Destination::Kind::newRow)
            continue;
        std::optional<std::size_t> landing = i;
        if (destination->second.kind == GroupMove::Destination::Kind::row)
            landing = trackIndexWithID(doc, destination->second.row);
        if (!landing)
            continue;
        const std::vector<TimeRange> taken = busy(doc, *landing, members);
        for (const LayerItemRef& member : move.members) {
            if (isCaption(doc, member) || trackIndexOf(doc, member) != i)
                continue;
            const std::optional<std::pair<double, double>> span = spanOf(doc, member);
            if (!span)
                continue;
            const double s = span->first + move.dt;
            const double e = s + span->second;
            const bool collides = s < -kTouch || std::any_of(taken.begin(), taken.end(), [&](const TimeRange& r) {
                                      return e - kTouch > r.lower && r.upper - kTouch > s;
                                  });
            if (!collides)
                continue;
            const bool above = side ? *side : doc.tracks[*landing].kind != TrackKind::audio;
            destination->second = GroupMove::Destination::newRowBeside(doc.tracks[*landing].id, above);
            break;
        }
    }
}

} // namespace

std::string_view message(RowMoveRefusal refusal) {
    switch (refusal) {
    case RowMoveRefusal::sourceLocked:
        return "แถวนี้ล็อกอยู่ — กดรูปกุญแจที่หัวแถวเพื่อปลดล็อกก่อนย้าย";
    case RowMoveRefusal::targetLocked:
        return "แถวปลายทางล็อกอยู่ — ปลดล็อกก่อนจึงจะวางได้";
    case RowMoveRefusal::soundRowsOnly:
        return "คลิปเสียงวางได้เฉพาะแถวเสียง";
    case RowMoveRefusal::notOnSoundRows:
        return "แถวเสียงรับได้เฉพาะคลิปเสียง";
    case RowMoveRefusal::notOnBackground:
        return "แถวพื้นหลังรับได้เฉพาะคลิปพื้นหลัง";
    case RowMoveRefusal::backgroundRowsOnly:
        return "คลิปพื้นหลังอยู่ได้เฉพาะแถวพื้นหลัง";
    case RowMoveRefusal::captionRowsOnly:
        return "ซับอยู่ได้เฉพาะแถวซับ";
    }
    return "";
}

bool GroupMove::changesRows() const {
    return std::any_of(destinations.begin(), destinations.end(),
                       [](const auto& entry) { return entry.second.kind != Destination::Kind::same; });
}

std::optional<std::size_t> trackIndexOf(const TimelineDocument& doc, const LayerItemRef& ref) {
    if (ref.isSegment()) {
        const std::optional<SegmentLocation> at = doc.segment(ref.id);
        return at ? std::optional<std::size_t>(at->trackIndex) : std::nullopt;
    }
    return rowOf(doc, ref);
}

bool groupMovable(const TimelineDocument& doc, const LayerItemRef& ref) {
    const std::optional<std::size_t> row = trackIndexOf(doc, ref);
    if (!row || !spanOf(doc, ref))
        return false;
    const TimelineTrack& track = doc.tracks[*row];
    return isLayered(track.kind) && !track.isMagnetic && !track.isLocked;
}

std::optional<GroupMove> resolveGroupDrag(const TimelineDocument& doc, const std::vector<LayerItemRef>& items,
                                          const LayerItemRef& anchor, double proposedDelta, const FreeHover& hover) {
    if (!std::isfinite(proposedDelta))
        return std::nullopt;
    GroupMove move;
    std::set<LayerItemRef> members;
    for (const LayerItemRef& item : items) {
        if (!members.contains(item) && groupMovable(doc, item)) {
            members.insert(item);
            move.members.push_back(item);
        }
    }
    if (!members.contains(anchor))
        return std::nullopt;
    double earliest = std::numeric_limits<double>::infinity();
    for (const LayerItemRef& member : move.members)
        earliest = std::min(earliest, spanOf(doc, member)->first);
    move.dt = proposedDelta <= -earliest ? -earliest : proposedDelta;

    std::set<std::size_t> sourceSet;
    for (const LayerItemRef& member : move.members) {
        const std::size_t row = *trackIndexOf(doc, member);
        if (!isCaption(doc, member))
            sourceSet.insert(row);
        move.destinations[doc.tracks[row].id] = GroupMove::Destination::sameRow();
    }
    const std::vector<std::size_t> sources(sourceSet.begin(), sourceSet.end());
    std::optional<bool> side;
    if (!isCaption(doc, anchor))
        applyHover(doc, move, hover, *trackIndexOf(doc, anchor), sources, members, side);
    sendCollidingRows(doc, move, members, side);
    return move;
}

std::optional<FreeDrop> groupShare(const TimelineDocument& doc, const LayerItemRef& ref, const GroupMove& move) {
    const std::optional<std::size_t> row = trackIndexOf(doc, ref);
    const std::optional<std::pair<double, double>> span = spanOf(doc, ref);
    if (!row || !span)
        return std::nullopt;
    FreeDrop drop{span->first + move.dt, FreeTarget::ownRow(), false};
    if (isCaption(doc, ref))
        return drop;
    auto destination = move.destinations.find(doc.tracks[*row].id);
    if (destination == move.destinations.end())
        return drop;
    if (destination->second.kind == GroupMove::Destination::Kind::row)
        drop.target = FreeTarget::onTrack(destination->second.row);
    else if (destination->second.kind == GroupMove::Destination::Kind::newRow)
        drop.target = FreeTarget::newLayerBeside(destination->second.row, destination->second.above);
    return drop;
}

} // namespace rediv
