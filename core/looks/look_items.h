#pragma once

#include "base/uuid.h"

namespace rediv {

struct OverlayItem;
struct TimelineDocument;

namespace LookItems {

// The first overlay item with the id, or null.
const OverlayItem* overlay(const TimelineDocument& doc, const UUID& id);
OverlayItem* overlay(TimelineDocument& doc, const UUID& id);

} // namespace LookItems
} // namespace rediv
