#include <type_traits>

#include "editing/edit_op_plan.h"
#include "editing/ordered_application.h"
#include "editing/pending_edit.h"
#include "timeline/timeline_document.h"

namespace rediv {

std::optional<std::string> PendingEdit::apply(TimelineDocument& doc, const EditOpContext& context) const {
    using namespace PendingEditKinds;
    return std::visit(
        [&](const auto& kind) -> std::optional<std::string> {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, Color>) {
                return doc.applyColorChanges(kind.changes);
            } else if constexpr (std::is_same_v<K, ReplaceText>) {
                return doc.replaceText(kind.find, kind.replace, kind.scope, kind.wholeWord).undoName();
            } else if constexpr (std::is_same_v<K, Restore>) {
                const std::optional<std::string> url = context.clipURL ? context.clipURL(kind.clip) : std::nullopt;
                if (!url)
                    return std::nullopt;
                auto length = context.sourceDurations.find(*url);
                return doc.restoreSource(*url, kind.sourceStart, kind.sourceEnd, kind.at,
                                         length == context.sourceDurations.end() ? std::nullopt
                                                                                 : std::optional<double>(length->second));
            } else {
                return std::nullopt;
            }
        },
        kind.value);
}

std::optional<std::string> EditOpApplier::applyPending(const PendingEdit& edit, TimelineDocument& doc,
                                                       const EditOpContext& context) {
    return edit.apply(doc, context);
}

} // namespace rediv
