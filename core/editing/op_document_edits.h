#pragma once

#include <string_view>

#include "base/uuid.h"

namespace rediv {

struct TimelineDocument;

// Document edits the edit ops of the agent call besides the document's own.
namespace OpDocumentEdits {

// An emoji sticker ("สติกเกอร์ " + the emoji) starting inside the document
// (0 … duration − 0.5), 0.3 … 10 s long, appended to the overlays; its id.
UUID addSticker(TimelineDocument& doc, std::string_view emoji, double at, double duration);

} // namespace OpDocumentEdits
} // namespace rediv
