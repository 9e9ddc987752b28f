#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/uuid.h"

namespace rediv {

struct TimelineDocument;
struct TimelineSegment;

// Document edits the edit ops of the agent call besides the document's own.
namespace OpDocumentEdits {

// An emoji sticker ("สติกเกอร์ " + the emoji) starting inside the document
// (0 … duration − 0.5), 0.3 … 10 s long, appended to the overlays; its id.
UUID addSticker(TimelineDocument& doc, std::string_view emoji, double at, double duration);

// How the editor names a shot's zoom: "ซูมเข้านุ่ม (ค่อยๆ ซูม)" for scale keys,
// "ซูม 120%" for a still scale; none in a split layout or at 100 %.
std::optional<std::string> zoomLabel(const TimelineSegment& segment);

} // namespace OpDocumentEdits
} // namespace rediv
