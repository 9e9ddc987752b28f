#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "timeline/overlay_item.h"

namespace rediv {

struct TimelineDocument;

// Marks a caption whose colours or font an edit changed by hand (`was` is the
// caption before the edit); the marks are never cleared. Other kinds: nothing.
void pinHandStyle(OverlayItem& item, const OverlayItem& was);

// Copies onto `onto` every look field that the edit from `was` to `edited`
// changed (texts, timing, words, links, keys and pictures never), and marks a
// caption's hand edits; turning a caption into the hook card spreads nothing.
// True when a field was copied.
bool copyChangedLook(const OverlayItem& edited, const OverlayItem& was, OverlayItem& onto);

// Runs a look edit on the item with the id; a caption edit with `linkCaptions`
// spreads to every other caption. False when no item has the id.
bool restyleOverlay(TimelineDocument& doc, const UUID& id, bool linkCaptions,
                    const std::function<void(OverlayItem&)>& edit);

// The item's short display name: its label, its text ("ตัวหนังสือ" when empty),
// or its picture's file name without the extension ("ภาพ" without a picture).
std::string displayName(const OverlayItem& item);
// The second line trimmed, line feeds as blanks; none when nothing is left.
std::optional<std::string> secondaryLine(const OverlayItem& item);
// The line height kept free for growing words (0 unless the emphasis grows words).
double growLineReserve(const OverlayItem& item);
// The 16 texts that make up the look of a text item, in a fixed order.
std::vector<std::string> textLookFields(const OverlayItem& item);

} // namespace rediv
