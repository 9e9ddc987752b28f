#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/json_value.h"
#include "base/result.h"
#include "base/uuid.h"
#include "layers/layer_drag.h"
#include "layers/layer_item.h"

namespace rediv {

struct TimelineDocument;
struct OverlayItem;

// The agent's view of the layer rows. Texts for the agent number the layer rows
// from 1 at the top ("แถว 1"); the app's names count "เลเยอร์ 1" from the
// bottom. Items are named by the first 8 lower-case characters of their id.

// Where set_layer puts an item.
struct LayerTarget {
    enum class Kind { row, newAbove, newBelow, top, bottom };
    Kind kind = Kind::top;
    UUID row; // row, newAbove and newBelow only

    static LayerTarget onRow(UUID row) { return {Kind::row, row}; }
    static LayerTarget newRowAbove(UUID row) { return {Kind::newAbove, row}; }
    static LayerTarget newRowBelow(UUID row) { return {Kind::newBelow, row}; }
    static LayerTarget topmost() { return {Kind::top, UUID{}}; }
    static LayerTarget lowest() { return {Kind::bottom, UUID{}}; }

    friend bool operator==(const LayerTarget& a, const LayerTarget& b) {
        const bool withID = a.kind == Kind::row || a.kind == Kind::newAbove || a.kind == Kind::newBelow;
        return a.kind == b.kind && (!withID || a.row == b.row);
    }
};

// {"row":{"_0":"…"}}, {"top":{}}; reading ignores other keys and fails with
// "Invalid number of keys found, expected one." unless exactly one case key is there.
JSONValue encodeLayerTarget(const LayerTarget& target);
Result<LayerTarget> decodeLayerTarget(const JSONValue& value);

template <> struct JSONCoding<LayerTarget> {
    static std::string typeName() { return "LayerTarget"; }
    static Result<LayerTarget> decode(const JSONValue& json, const JSONDecoder&) { return decodeLayerTarget(json); }
    static JSONValue encode(const LayerTarget& target) { return encodeLayerTarget(target); }
};

// Why a layer lookup or operation cannot be done, in Thai for the agent and user.
struct LayerOpRefusal {
    std::string message;

    friend bool operator==(const LayerOpRefusal&, const LayerOpRefusal&) = default;
};

template <typename T> using LayerLookup = std::variant<T, LayerOpRefusal>;

// A text overlay whose label begins with "สติกเกอร์"; every other text is a title.
bool isSticker(const OverlayItem& overlay);
// The first 8 characters of the id's text, lower case.
std::string shortID(const UUID& id);

std::optional<int> layerNumberOfRow(const TimelineDocument& doc, std::size_t track);
std::optional<std::size_t> layerRowIndexForNumber(const TimelineDocument& doc, int number);
// "แถว 2", "แถว 1 (ซับ)" inside the caption block; a non-layer track's display name.
std::string layerLabelOfRow(const TimelineDocument& doc, std::size_t track);
// "ไตเติล 2, ภาพซ้อน 1", or "ว่าง".
std::string layerContentsOfRow(const TimelineDocument& doc, std::size_t track);
// The rows summary line and the layer rule line of the agent's brief.
std::vector<std::string> layerBriefLines(const TimelineDocument& doc);
// " · แถว 2 · id 3f9a0c12".
std::string layerTag(const TimelineDocument& doc, const LayerItemRef& ref, const UUID& id);
std::string layerItemName(const TimelineDocument& doc, const LayerItemRef& ref);
std::optional<std::string> layerLabelOfItem(const TimelineDocument& doc, const LayerItemRef& ref);

// By any unique prefix of at least 6 characters of the id.
LayerLookup<LayerItemRef> layerItemWithID(const TimelineDocument& doc, const std::string& text);
// The item of the sort word ("title", "sticker", "image", "insert", "effect")
// whose start is nearest the time.
LayerLookup<LayerItemRef> layerItemNear(const TimelineDocument& doc, double time, const std::string& sort);
// "2", "แถว 2", "แถว2" or a display name such as "ซับ" or "เลเยอร์ 1".
std::optional<std::size_t> layerRowNamed(const TimelineDocument& doc, const std::string& name);

LayerLookup<FreeDrop> layerDrop(const TimelineDocument& doc, const LayerItemRef& ref, const LayerTarget& target);
std::optional<std::string> setItemLayer(TimelineDocument& doc, const LayerItemRef& ref, const LayerTarget& target);
// Absent when the move is possible. The caption block moves as one unit.
std::optional<LayerOpRefusal> canMoveLayerRow(const TimelineDocument& doc, const UUID& trackID, bool up);
std::optional<std::string> moveLayerRowAsUnit(TimelineDocument& doc, const UUID& trackID, bool up);

} // namespace rediv
