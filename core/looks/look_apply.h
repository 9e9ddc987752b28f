#pragma once

#include <optional>
#include <string>

namespace rediv {

struct EditOpContext;
struct LookEdit;
struct TimelineDocument;

// The one road by which a look change reaches a document: carries the edit
// out and answers its Thai undo name, or nothing when nothing changed (the
// document is then as it was). The context gives the cut-out and sticker
// folders.
std::optional<std::string> applyLook(TimelineDocument& doc, const LookEdit& edit, const EditOpContext& context);

} // namespace rediv
