#include "layers/group_block_move.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "layers/document_access.h"
#include "layers/free_layers.h"
#include "layers/group_row_moves.h"
#include "layers/layer_rows.h"
#include "overlays/overlay_relink.h"
#include "overlays/picture_keeping.h"

namespace rediv {
namespace {

constexpr double kNoChange = 0.0005;
constexpr double kShift = 1e-6;
constexpr double kTie = 1e-9;

bool inBlock(const std::vector<UUID>& block, const UUID& id) {
    return std::find(block.begin(), block.end(), id) != block.end();
}

// A rider's row: a segment's own track, an item's layer row.
std::optional<std::size_t> riderRow(const TimelineDocument& doc, const LayerItemRef& ref) {
    if (ref.isSegment()) {
        auto at = doc.segment(ref.id);
        return at ? std::optional<std::size_t>(at->trackIndex) : std::nullopt;
    }
    return rowOf(doc, ref);
}

// Puts back the rider exactly as it was in `before`.
void restore(TimelineDocument& doc, const LayerItemRef& ref, const TimelineDocument& before) {
    switch (ref.family) {
    case LayerItemRef::Family::segment: {
        auto now = doc.segment(ref.id);
        auto was = before.segment(ref.id);
        if (now && was)
            doc.tracks[now->trackIndex].segments[now->segmentIndex] =
                before.tracks[was->trackIndex].segments[was->segmentIndex];
        return;
    }
    case LayerItemRef::Family::overlay: {
        auto now = std::find_if(doc.overlays.begin(), doc.overlays.end(), [&](const OverlayItem& o) { return o.id == ref.id; });
        auto was = std::find_if(before.overlays.begin(), before.overlays.end(),
                                [&](const OverlayItem& o) { return o.id == ref.id; });
        if (now != doc.overlays.end() && was != before.overlays.end())
            *now = *was;
        return;
    }
    case LayerItemRef::Family::effect: {
        auto now = std::find_if(doc.effects.begin(), doc.effects.end(), [&](const VideoEffect& e) { return e.id == ref.id; });
        auto was = std::find_if(before.effects.begin(), before.effects.end(),
                                [&](const VideoEffect& e) { return e.id == ref.id; });
        if (now != doc.effects.end() && was != before.effects.end())
            *now = *was;
        return;
    }
    }
}

std::vector<TimelineSegment>& mainSegments(TimelineDocument& doc) { return doc.tracks[*doc.primaryIndex()].segments; }

// Riders on free rows follow the block as one group resolved with the hover
// `own`: a pure time shift in which only rows whose items would collide go to
// new rows. When the group does not resolve they stay where they are.
void shiftOnOwnRows(TimelineDocument& doc, const std::vector<LayerItemRef>& riders, double delta) {
    if (riders.empty())
        return;
    const std::optional<GroupMove> move = resolveGroupDrag(doc, riders, riders.front(), delta, FreeHover::ownRow());
    if (move && !move->refusal)
        placeGroup(doc, *move);
}

} // namespace

std::string_view message(GroupBlockRefusal refusal) {
    switch (refusal) {
    case GroupBlockRefusal::mainLocked:
        return "แทร็กหลักล็อกอยู่ — ย้ายทั้งกลุ่มไม่ได้";
    case GroupBlockRefusal::memberLocked:
        return "มีชิ้นในกลุ่มอยู่บนแถวที่ล็อก — ปลดล็อกแถวนั้นก่อนจึงย้ายทั้งกลุ่มได้";
    }
    return "";
}

std::vector<UUID> mainBlockIDs(const TimelineDocument& doc, const std::set<UUID>& ids) {
    std::vector<UUID> block;
    std::optional<std::size_t> main = doc.primaryIndex();
    if (!main)
        return block;
    for (const TimelineSegment& s : doc.tracks[*main].segments) {
        if (ids.contains(s.id) && isPlaying(s) && !s.isGapClip())
            block.push_back(s.id);
    }
    return block;
}

std::vector<LayerItemRef> blockRiders(const TimelineDocument& doc, const std::set<UUID>& ids) {
    std::vector<LayerItemRef> riders;
    for (const TimelineTrack& track : doc.tracks) {
        if (track.kind == TrackKind::primaryVideo)
            continue;
        for (const TimelineSegment& s : track.segments) {
            if (ids.contains(s.id))
                riders.push_back(LayerItemRef::segment(s.id));
        }
    }
    for (const OverlayItem& o : doc.overlays) {
        if (ids.contains(o.id) && !o.cutAway)
            riders.push_back(LayerItemRef::overlay(o.id));
    }
    for (const VideoEffect& e : doc.effects) {
        if (ids.contains(e.id) && !e.cutAway)
            riders.push_back(LayerItemRef::effect(e.id));
    }
    return riders;
}

std::optional<GroupBlockRefusal> groupBlockRefusal(const TimelineDocument& doc, const std::set<UUID>& ids) {
    if (std::optional<std::size_t> main = doc.primaryIndex(); main && doc.tracks[*main].isLocked)
        return GroupBlockRefusal::mainLocked;
    for (const LayerItemRef& rider : blockRiders(doc, ids)) {
        std::optional<std::size_t> row = riderRow(doc, rider);
        if (row && doc.tracks[*row].isLocked)
            return GroupBlockRefusal::memberLocked;
    }
    return std::nullopt;
}

double blockFloor(const TimelineDocument& doc, const std::set<UUID>& ids) {
    const std::vector<UUID> block = mainBlockIDs(doc, ids);
    if (block.empty())
        return 0;
    auto first = doc.segment(block.front());
    if (!first)
        return 0;
    const double m = doc.tracks[first->trackIndex].segments[first->segmentIndex].timelineStart;
    std::optional<double> r;
    for (const LayerItemRef& rider : blockRiders(doc, ids)) {
        if (std::optional<std::pair<double, double>> span = spanOf(doc, rider))
            r = r ? std::min(*r, span->first) : span->first;
    }
    if (!r)
        return 0;
    return std::max(0.0, m - *r);
}

std::size_t blockSlot(const std::vector<double>& boundaries, double target) {
    std::size_t best = 0;
    for (std::size_t i = 0; i < boundaries.size(); ++i) {
        if (std::abs(boundaries[best] - target) - kTie > std::abs(boundaries[i] - target))
            best = i;
    }
    return best;
}

std::optional<std::pair<double, double>> rearrangeMainBlock(TimelineDocument& doc, const std::vector<UUID>& block,
                                                            double proposedDelta, bool leavingGap, double floor) {
    const std::optional<std::size_t> main = doc.primaryIndex();
    if (!main || !(std::abs(proposedDelta) > kNoChange))
        return std::nullopt;
    std::vector<TimelineSegment>& segments = mainSegments(doc);
    std::optional<std::size_t> first;
    std::optional<std::size_t> last;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (isPlaying(segments[i]) && inBlock(block, segments[i].id)) {
            first = first.value_or(i);
            last = i;
        }
    }
    if (!first)
        return std::nullopt;

    // Members: the block clips and the gaps between two of them with no
    // foreign clip in between.
    std::vector<std::size_t> members;
    std::vector<std::size_t> pending;
    bool foreign = false;
    for (std::size_t i = *first; i <= *last; ++i) {
        const TimelineSegment& s = segments[i];
        if (!isPlaying(s))
            continue;
        if (inBlock(block, s.id)) {
            members.insert(members.end(), pending.begin(), pending.end());
            members.push_back(i);
            pending.clear();
            foreign = false;
        } else if (s.isGapClip()) {
            if (!foreign)
                pending.push_back(i);
        } else {
            pending.clear();
            foreign = true;
        }
    }
    const UUID firstID = segments[members.front()].id;
    const double oldStart = segments[members.front()].timelineStart;
    const double newStart = std::max(oldStart + proposedDelta, floor);
    auto isMember = [&](std::size_t i) { return std::find(members.begin(), members.end(), i) != members.end(); };
    const double frame = doc.oneFrame();

    if (!leavingGap) {
        std::vector<TimelineSegment> moving;
        std::vector<TimelineSegment> rest;
        for (std::size_t i = 0; i < segments.size(); ++i)
            (isMember(i) ? moving : rest).push_back(segments[i]);
        std::vector<double> boundaries{0};
        std::vector<std::size_t> restIndexOf; // rest index of the (k+1)-th playing clip
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (!isPlaying(rest[i]))
                continue;
            restIndexOf.push_back(i);
            boundaries.push_back(boundaries.back() + rest[i].duration);
        }
        std::size_t low = boundaries.size() - 1;
        for (std::size_t k = 0; k < boundaries.size(); ++k) {
            if (boundaries[k] >= floor - kShift) {
                low = k;
                break;
            }
        }
        const std::vector<double> tail(boundaries.begin() + static_cast<std::ptrdiff_t>(low), boundaries.end());
        const std::size_t slot = low + blockSlot(tail, newStart);
        const std::size_t at = slot < restIndexOf.size() ? restIndexOf[slot] : rest.size();
        std::vector<TimelineSegment> order(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(at));
        order.insert(order.end(), moving.begin(), moving.end());
        order.insert(order.end(), rest.begin() + static_cast<std::ptrdiff_t>(at), rest.end());
        const bool same = std::equal(order.begin(), order.end(), segments.begin(), segments.end(),
                                     [](const TimelineSegment& a, const TimelineSegment& b) { return a.id == b.id; });
        if (same)
            return std::nullopt;
        segments = std::move(order);
        doc.tidyGaps(*main, false);
        doc.relayout();
    } else {
        if (!(std::abs(newStart - oldStart) > kShift))
            return std::nullopt;
        std::vector<TimelineSegment> moving;
        double blockDuration = 0;
        for (std::size_t i : members) {
            TimelineSegment& s = segments[i];
            moving.push_back(s.isGapClip() ? TimelineSegment::gap(s.duration) : s);
            blockDuration += s.duration;
            if (!s.isGapClip())
                s = TimelineSegment::gap(s.duration);
        }
        doc.tidyGaps(*main, true);
        doc.relayout();
        std::vector<TimelineSegment>& track = mainSegments(doc);
        const double trackEnd = doc.tracks[*main].duration();
        if (newStart >= trackEnd - kShift) {
            if (newStart - trackEnd > frame)
                track.push_back(TimelineSegment::gap(newStart - trackEnd));
            track.insert(track.end(), moving.begin(), moving.end());
        } else {
            auto hit = std::find_if(track.begin(), track.end(), [&](const TimelineSegment& s) {
                return isPlaying(s) && s.timelineStart <= newStart && newStart < s.timelineStart + s.duration;
            });
            if (hit == track.end()) {
                track.insert(track.end(), moving.begin(), moving.end());
            } else if (hit->isGapClip()) {
                const double before = newStart - hit->timelineStart;
                const double after = hit->timelineStart + hit->duration - newStart - blockDuration;
                std::vector<TimelineSegment> pieces;
                if (before > frame)
                    pieces.push_back(TimelineSegment::gap(before));
                pieces.insert(pieces.end(), moving.begin(), moving.end());
                if (after > frame)
                    pieces.push_back(TimelineSegment::gap(after));
                const auto position = track.erase(hit);
                track.insert(position, pieces.begin(), pieces.end());
            } else {
                const bool before = hit->timelineStart + hit->duration / 2 > newStart + blockDuration / 2;
                track.insert(before ? hit : hit + 1, moving.begin(), moving.end());
            }
        }
        doc.tidyGaps(*main, false);
        doc.relayout();
    }
    auto now = doc.segment(firstID);
    if (!now)
        return std::nullopt;
    return std::pair{oldStart, doc.tracks[now->trackIndex].segments[now->segmentIndex].timelineStart};
}

std::optional<GroupBlockPlan> planGroupBlockMove(const TimelineDocument& doc, const std::set<UUID>& ids,
                                                 double proposedDelta, bool leavingGap) {
    const std::optional<std::size_t> main = doc.primaryIndex();
    const std::vector<UUID> block = mainBlockIDs(doc, ids);
    if (!main || block.empty())
        return std::nullopt;
    const std::vector<TimelineSegment>& before = doc.tracks[*main].segments;
    auto first = std::find_if(before.begin(), before.end(), [&](const TimelineSegment& s) { return s.id == block.front(); });
    if (first == before.end())
        return std::nullopt;
    const double F = first->timelineStart;
    GroupBlockPlan plan{block, F, F, {}, std::nullopt};
    if ((plan.refusal = groupBlockRefusal(doc, ids)))
        return plan;
    TimelineDocument copy = doc;
    const std::optional<std::pair<double, double>> moved =
        rearrangeMainBlock(copy, block, proposedDelta, leavingGap, blockFloor(doc, ids));
    const std::optional<std::size_t> copyMain = copy.primaryIndex();
    if (!moved || !copyMain)
        return plan;
    plan.oldStart = moved->first;
    plan.newStart = moved->second;
    std::map<UUID, double> oldStarts;
    for (const TimelineSegment& s : before)
        oldStarts.emplace(s.id, s.timelineStart);
    for (const TimelineSegment& s : copy.tracks[*copyMain].segments) {
        auto was = oldStarts.find(s.id);
        if (was != oldStarts.end() && std::abs(s.timelineStart - was->second) > kShift)
            plan.mainShifts[s.id] = s.timelineStart - was->second;
    }
    return plan;
}

std::optional<std::string> moveGroupBlock(TimelineDocument& doc, const std::set<UUID>& ids, double proposedDelta,
                                          bool leavingGap, const std::string& actionName) {
    const std::vector<UUID> block = mainBlockIDs(doc, ids);
    if (block.empty() || groupBlockRefusal(doc, ids))
        return std::nullopt;
    const TimelineDocument before = doc;
    const double floor = blockFloor(doc, ids);
    const std::optional<std::pair<double, double>> moved = rearrangeMainBlock(doc, block, proposedDelta, leavingGap, floor);
    if (!moved)
        return std::nullopt;
    relinkLinkedItems(doc, before);
    keepClipsInsidePicture(doc, before);
    const std::vector<LayerItemRef> riders = blockRiders(before, ids);
    for (const LayerItemRef& rider : riders)
        restore(doc, rider, before);

    const double diff = moved->second - moved->first;
    if (std::abs(diff) > kNoChange) {
        std::vector<LayerItemRef> movable;
        for (const LayerItemRef& rider : riders) {
            std::optional<std::size_t> row = riderRow(doc, rider);
            if (!row || !spanOf(doc, rider))
                continue;
            const TimelineTrack& track = doc.tracks[*row];
            if (isLayered(track.kind) && !track.isMagnetic && !track.isLocked)
                movable.push_back(rider);
        }
        shiftOnOwnRows(doc, movable, diff);
        for (const LayerItemRef& rider : riders) {
            if (std::find(movable.begin(), movable.end(), rider) != movable.end())
                continue;
            if (rider.isOverlay()) {
                for (OverlayItem& o : doc.overlays) {
                    if (o.id == rider.id) {
                        o.start = std::max(0.0, o.start + diff);
                        break;
                    }
                }
            } else if (rider.isEffect()) {
                for (VideoEffect& e : doc.effects) {
                    if (e.id == rider.id) {
                        e.start = std::max(0.0, e.start + diff);
                        break;
                    }
                }
            }
        }
    }
    doc.pruneGroups();
    return actionName;
}

} // namespace rediv
