#pragma once

#include <optional>
#include <vector>

namespace rediv {

struct TimelineDocument;
enum class OverlayKind;

// What moving an old document onto layer rows did.
struct LayerMigrationReport {
    // Rows added; rows reused from the document are not counted.
    int rowsCreated = 0;
    // Overlapping pairs (overlays and effects) whose earlier item ended up above
    // the later one.
    int flippedPairs = 0;
    // The overlay kinds from top to bottom.
    std::vector<OverlayKind> order;
    std::size_t sandwiched = 0;

    friend bool operator==(const LayerMigrationReport&, const LayerMigrationReport&) = default;
};

// True when the document has items and none of them names an existing layer row.
bool needsLayerMigration(const TimelineDocument& doc);
// Moves an old document onto new item rows, deterministically: the same
// document always gives the same rows with the same ids. Absent (and the
// document untouched) when no migration is needed.
std::optional<LayerMigrationReport> migrateToLayerRows(TimelineDocument& doc);
// The last step of every decode: migrate when needed (with a log line), then
// give every unplaced item a row.
void settleLayersAfterDecode(TimelineDocument& doc);

} // namespace rediv
