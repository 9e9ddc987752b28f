#include "editing/ordered_application.h"

#include "overlays/overlay_relink.h"

namespace rediv::EditOpApplier {
namespace {

using namespace PendingEditKinds;

bool isGroupMove(const PendingEdit& edit) {
    const Items* items = std::get_if<Items>(&edit.kind.value);
    return items != nullptr && items->value.movesMainPicture();
}

// Applied after the cuts, unchanged.
bool isStructural(const PendingEdit& edit) {
    return std::holds_alternative<Reorder>(edit.kind.value) || std::holds_alternative<Speed>(edit.kind.value) ||
           isGroupMove(edit);
}

// Never applied in a batch.
bool isNeverApplied(const PendingEdit& edit) {
    return std::holds_alternative<SoundJobKind>(edit.kind.value) || std::holds_alternative<Motion>(edit.kind.value) ||
           std::holds_alternative<LevelSpeech>(edit.kind.value);
}

void applyOne(const PendingEdit& edit, TimelineDocument& doc, const EditOpContext& context, const EditApplier& apply,
              bool relink, OrderedOutcome& outcome) {
    TimelineDocument before = doc;
    std::optional<std::string> name = apply(edit, doc, context);
    if (!name) {
        outcome.failed.push_back({edit, std::move(before)});
        return;
    }
    if (relink)
        relinkOverlays(doc, before);
    outcome.names.push_back(std::move(*name));
}

} // namespace

OrderedOutcome applyOrdered(const std::vector<PendingEdit>& edits, TimelineDocument& doc, const EditOpContext& context,
                            const CutStep& cuts, const EditApplier& apply) {
    OrderedOutcome outcome;
    for (const PendingEdit& edit : edits) {
        if (edit.isRestore() || isStructural(edit))
            continue;
        if (isNeverApplied(edit)) {
            outcome.failed.push_back({edit, doc});
            continue;
        }
        applyOne(edit, doc, context, apply, true, outcome);
    }

    const TimelineDocument preCut = doc;
    if (std::optional<std::string> name = cuts ? cuts(doc) : std::nullopt) {
        relinkOverlays(doc, preCut);
        outcome.names.push_back(std::move(*name));
    }
    if (edits.empty())
        return outcome;

    for (const PendingEdit& edit : edits) {
        if (!edit.isRestore())
            continue;
        std::optional<PendingEdit> moved = edit.rebased(preCut, doc);
        applyOne(moved ? *moved : edit, doc, context, apply, true, outcome);
    }
    for (const PendingEdit& edit : edits) {
        if (isStructural(edit))
            applyOne(edit, doc, context, apply, !isGroupMove(edit), outcome);
    }
    return outcome;
}

} // namespace rediv::EditOpApplier
