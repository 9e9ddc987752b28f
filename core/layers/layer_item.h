#pragma once

#include <compare>
#include <cstddef>
#include <string_view>

#include "base/json_coding.h"
#include "base/json_value.h"
#include "base/result.h"
#include "base/uuid.h"

namespace rediv {

enum class OverlayKind;

// A reference to an item that sits on a layer row: a segment of a track, an
// overlay or a video effect, by id.
struct LayerItemRef {
    enum class Family { segment, overlay, effect };

    Family family = Family::overlay;
    UUID id;

    static LayerItemRef segment(UUID id) { return {Family::segment, id}; }
    static LayerItemRef overlay(UUID id) { return {Family::overlay, id}; }
    static LayerItemRef effect(UUID id) { return {Family::effect, id}; }

    bool isSegment() const { return family == Family::segment; }
    bool isOverlay() const { return family == Family::overlay; }
    bool isEffect() const { return family == Family::effect; }

    friend bool operator==(const LayerItemRef&, const LayerItemRef&) = default;
    friend auto operator<=>(const LayerItemRef&, const LayerItemRef&) = default;
};

// One key named after the family holding {"_0": id}: {"overlay":{"_0":"…"}}.
JSONValue encodeLayerItemRef(const LayerItemRef& ref);
// Fails with "Invalid number of keys found, expected one." unless exactly one
// family key is present.
Result<LayerItemRef> decodeLayerItemRef(const JSONValue& value);

template <> struct JSONCoding<LayerItemRef> {
    static std::string typeName() { return "LayerItemRef"; }
    static Result<LayerItemRef> decode(const JSONValue& json, const JSONDecoder&) { return decodeLayerItemRef(json); }
    static JSONValue encode(const LayerItemRef& ref) { return encodeLayerItemRef(ref); }
};

// The kinds of things that share a row, in declared order.
enum class LayerItemSort { video, effect, image, text, caption };

LayerItemSort layerItemSort(OverlayKind kind);
inline bool isWords(LayerItemSort sort) { return sort == LayerItemSort::text || sort == LayerItemSort::caption; }
// The name of a new row of this sort: "ภาพแทรก", "เอฟเฟกต์", "ภาพ", "ข้อความ", "ซับ".
std::string_view rowName(LayerItemSort sort);

// One item as it occupies a row. `covers`: the item hides what lies below it,
// so words under it would be unreadable.
struct RowItem {
    LayerItemRef ref;
    LayerItemSort sort = LayerItemSort::text;
    double start = 0;
    double end = 0;
    bool covers = false;

    friend bool operator==(const RowItem&, const RowItem&) = default;
};

// The row chosen for an item: an existing track index, or a new row inserted at
// a track index.
struct RowChoice {
    enum class Kind { existing, insert };

    Kind kind = Kind::existing;
    std::ptrdiff_t index = 0;

    static RowChoice existing(std::ptrdiff_t index) { return {Kind::existing, index}; }
    static RowChoice insertAt(std::ptrdiff_t index) { return {Kind::insert, index}; }

    friend bool operator==(const RowChoice&, const RowChoice&) = default;
};

} // namespace rediv
