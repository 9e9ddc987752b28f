#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "layers/layer_row_record.h"

namespace rediv {

struct TimelineDocument;

// The row layout of one document; absent when there is nothing worth keeping
// (no placed item, no caption row, no locked row).
std::optional<LayerRowRecord> layerRowRecord(const TimelineDocument& doc);
// Puts a record back. Compares first and changes nothing (false) when the
// document already matches; otherwise recreates the rows that items or the
// caption want, sets the locks, puts items back on their rows, unplaces items
// the record says a row did not hold, places every unplaced item, and is true.
bool restoreLayerRows(TimelineDocument& doc, const LayerRowRecord& record);

// The timelines a project file holds, for building and applying its
// `layerRows` record. A variant without an edited timeline has a null document.
struct LayerRowsTimelines {
    TimelineDocument* timeline = nullptr;
    TimelineDocument* mainTimeline = nullptr;
    std::vector<std::pair<UUID, TimelineDocument*>> variants;
};

// The same timelines, read only, for building the record at a save.
struct LayerRowsTimelinesView {
    const TimelineDocument* timeline = nullptr;
    const TimelineDocument* mainTimeline = nullptr;
    std::vector<std::pair<UUID, const TimelineDocument*>> variants;
};

// Absent when no timeline has a record (the key is then not written).
std::optional<LayerRowsSidecar> layerRowsSidecar(const LayerRowsTimelinesView& timelines);
// How many documents were rewritten. Entries naming missing variants or
// timelines are skipped.
int restoreLayerRows(LayerRowsTimelines& timelines, const LayerRowsSidecar& sidecar);
// The project load's log line for N >= 1 restored documents.
void logLayerRowsRestored(int documents);

} // namespace rediv
