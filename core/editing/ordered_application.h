#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editing/pending_edit.h"
#include "timeline/timeline_document.h"

namespace rediv {

struct EditOpContext;

namespace EditOpApplier {

// One edit that did not apply, with the document as it stood when it came up.
struct FailedEdit {
    PendingEdit edit;
    TimelineDocument on;
};

struct OrderedOutcome {
    std::vector<std::string> names; // undo names of what applied, in order
    std::vector<FailedEdit> failed;
};

// Applies one edit in place: its undo name, or nothing (document unchanged).
using EditApplier = std::function<std::optional<std::string>(const PendingEdit&, TimelineDocument&, const EditOpContext&)>;
// The batch's cuts: changes the document and names what it did, or nothing.
using CutStep = std::function<std::optional<std::string>(TimelineDocument&)>;

// PendingEdit::apply.
std::optional<std::string> applyPending(const PendingEdit& edit, TimelineDocument& doc, const EditOpContext& context);

// A batch of accepted proposals on one document, in a fixed order: every
// time-placed edit in list order (sound jobs, motions and speech levelling
// fail at once), then the cuts, then the restores with their times moved onto
// the cut timeline, then reorders, speed changes and group moves as they are.
// The overlays are relinked after each applied step but a group move.
OrderedOutcome applyOrdered(const std::vector<PendingEdit>& edits, TimelineDocument& doc, const EditOpContext& context,
                            const CutStep& cuts, const EditApplier& apply = applyPending);

} // namespace EditOpApplier
} // namespace rediv
