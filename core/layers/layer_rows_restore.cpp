#include "layers/layer_rows_restore.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "layers/document_access.h"
#include "layers/layer_log.h"
#include "layers/layer_rows.h"
#include "layers/row_placement.h"

namespace rediv {


std::optional<LayerRowRecord> layerRowRecord(const TimelineDocument& doc) {
    LayerRowRecord record;
    bool anyLocked = false;
    for (std::size_t i : layerRowIndices(doc)) {
        const TimelineTrack& track = doc.tracks[i];
        record.rows.push_back({track.id, track.name, track.isItemRow, track.isLocked, track.isHidden});
        anyLocked = anyLocked || track.isLocked;
    }
    for (const OverlayItem& overlay : doc.overlays) {
        if (overlay.trackID)
            record.items.push_back({overlay.id, *overlay.trackID});
    }
    for (const VideoEffect& effect : doc.effects) {
        if (effect.trackID)
            record.items.push_back({effect.id, *effect.trackID});
    }
    record.caption = doc.captionRowID;
    if (record.items.empty() && !record.caption && !anyLocked)
        return std::nullopt;
    return record;
}

namespace {

template <typename Item> std::map<UUID, std::size_t> firstPositions(const std::vector<Item>& items) {
    std::map<UUID, std::size_t> positions;
    for (std::size_t i = 0; i < items.size(); ++i)
        positions.emplace(items[i].id, i);
    return positions;
}

std::optional<std::size_t> layerTrack(const TimelineDocument& doc, const UUID& id) {
    return rowIndex(doc, id);
}

// Removes the layer rows that repeat the id of a later layer row when they hold
// no segments; true when any repeat exists.
bool removeRepeatedRows(TimelineDocument& doc) {
    std::set<UUID> seen;
    std::vector<std::size_t> repeats;
    bool any = false;
    for (std::size_t i = doc.tracks.size(); i-- > 0;) {
        const TimelineTrack& track = doc.tracks[i];
        if (!isLayerRow(track))
            continue;
        if (!seen.insert(track.id).second) {
            any = true;
            if (track.holdsNoSegments())
                repeats.push_back(i); // highest first
        }
    }
    for (std::size_t i : repeats)
        doc.tracks.erase(doc.tracks.begin() + static_cast<std::ptrdiff_t>(i));
    return any;
}

std::size_t insertionPoint(const TimelineDocument& doc, const LayerRowRecord& record, std::size_t rowIndexInRecord) {
    for (std::size_t k = rowIndexInRecord; k-- > 0;) {
        if (std::optional<std::size_t> at = layerTrack(doc, record.rows[k].id))
            return *at + 1;
    }
    for (std::size_t k = rowIndexInRecord + 1; k < record.rows.size(); ++k) {
        if (std::optional<std::size_t> at = layerTrack(doc, record.rows[k].id))
            return *at;
    }
    const std::vector<std::size_t> rows = layerRowIndices(doc);
    if (!rows.empty())
        return rows.front();
    return doc.primaryIndex().value_or(0);
}

} // namespace

bool restoreLayerRows(TimelineDocument& doc, const LayerRowRecord& record) {
    const std::map<UUID, std::size_t> overlayAt = firstPositions(doc.overlays);
    const std::map<UUID, std::size_t> effectAt = firstPositions(doc.effects);

    bool outOfStep = removeRepeatedRows(doc);

    std::set<UUID> wanted;
    for (const LayerRowRecord::Item& item : record.items) {
        std::optional<UUID> current;
        if (auto o = overlayAt.find(item.id); o != overlayAt.end())
            current = doc.overlays[o->second].trackID;
        else if (auto e = effectAt.find(item.id); e != effectAt.end())
            current = doc.effects[e->second].trackID;
        else
            continue;
        wanted.insert(item.row);
        if (current != item.row)
            outOfStep = true;
    }
    if (record.caption) {
        wanted.insert(*record.caption);
        if (doc.captionRowID != record.caption)
            outOfStep = true;
    }
    for (const LayerRowRecord::Row& row : record.rows) {
        std::optional<std::size_t> at = layerTrack(doc, row.id);
        if (!at) {
            outOfStep = outOfStep || wanted.contains(row.id);
            continue;
        }
        const TimelineTrack& track = doc.tracks[*at];
        if (track.isLocked != row.locked)
            outOfStep = true;
        else if (row.itemRow ? track.isItemRow != track.segments.empty() : track.isItemRow)
            outOfStep = true;
    }
    if (!outOfStep)
        return false;

    for (std::size_t k = 0; k < record.rows.size(); ++k) {
        const LayerRowRecord::Row& row = record.rows[k];
        if (layerTrack(doc, row.id) || !wanted.contains(row.id))
            continue;
        TimelineTrack track = newLayerRow(row.name, row.itemRow, row.id);
        track.isLocked = row.locked;
        track.isHidden = row.hidden;
        const std::size_t at = std::min(insertionPoint(doc, record, k), doc.tracks.size());
        doc.tracks.insert(doc.tracks.begin() + static_cast<std::ptrdiff_t>(at), std::move(track));
    }
    for (const LayerRowRecord::Row& row : record.rows) {
        std::optional<std::size_t> at = layerTrack(doc, row.id);
        if (!at)
            continue;
        TimelineTrack& track = doc.tracks[*at];
        track.isLocked = row.locked;
        track.isItemRow = row.itemRow && track.segments.empty();
    }
    for (const LayerRowRecord::Item& item : record.items) {
        if (!layerTrack(doc, item.row))
            continue;
        if (auto o = overlayAt.find(item.id); o != overlayAt.end())
            doc.overlays[o->second].trackID = item.row;
        else if (auto e = effectAt.find(item.id); e != effectAt.end())
            doc.effects[e->second].trackID = item.row;
    }
    if (record.caption && layerTrack(doc, *record.caption))
        doc.captionRowID = record.caption;

    std::set<UUID> recordRows;
    for (const LayerRowRecord::Row& row : record.rows)
        recordRows.insert(row.id);
    std::set<UUID> recordItems;
    for (const LayerRowRecord::Item& item : record.items)
        recordItems.insert(item.id);
    auto unplaceStale = [&](auto& items) {
        for (auto& item : items) {
            if (!recordItems.contains(item.id) && item.trackID && recordRows.contains(*item.trackID))
                item.trackID.reset();
        }
    };
    unplaceStale(doc.overlays);
    unplaceStale(doc.effects);
    assignUnplacedItems(doc);
    return true;
}

std::optional<LayerRowsSidecar> layerRowsSidecar(const LayerRowsTimelinesView& timelines) {
    LayerRowsSidecar sidecar;
    if (timelines.timeline)
        sidecar.timeline = layerRowRecord(*timelines.timeline);
    if (timelines.mainTimeline)
        sidecar.mainTimeline = layerRowRecord(*timelines.mainTimeline);
    std::vector<LayerRowsSidecar::VariantRows> variants;
    for (const auto& [id, edited] : timelines.variants) {
        if (edited == nullptr)
            continue;
        if (std::optional<LayerRowRecord> record = layerRowRecord(*edited))
            variants.push_back({id, std::move(*record)});
    }
    if (!variants.empty())
        sidecar.variants = std::move(variants);
    if (sidecar.isEmpty())
        return std::nullopt;
    return sidecar;
}

int restoreLayerRows(LayerRowsTimelines& timelines, const LayerRowsSidecar& sidecar) {
    int count = 0;
    if (sidecar.timeline && timelines.timeline && restoreLayerRows(*timelines.timeline, *sidecar.timeline))
        ++count;
    if (sidecar.mainTimeline && timelines.mainTimeline &&
        restoreLayerRows(*timelines.mainTimeline, *sidecar.mainTimeline))
        ++count;
    if (!sidecar.variants)
        return count;
    for (const LayerRowsSidecar::VariantRows& entry : *sidecar.variants) {
        auto variant = std::find_if(timelines.variants.begin(), timelines.variants.end(),
                                    [&](const auto& candidate) { return candidate.first == entry.id; });
        if (variant == timelines.variants.end() || variant->second == nullptr)
            continue;
        if (restoreLayerRows(*variant->second, entry.rows))
            ++count;
    }
    return count;
}

void logLayerRowsRestored(int documents) {
    if (documents < 1)
        return;
    const std::string n = std::to_string(documents);
    logLayers("คืนแถวเลเยอร์ที่ build เก่าทิ้งไป " + n + " ไทม์ไลน์",
                      "restored layer rows from project.json layerRows (" + n + " documents)");
}

} // namespace rediv
