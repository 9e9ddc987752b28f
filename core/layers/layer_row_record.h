#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/json_value.h"
#include "base/result.h"
#include "base/uuid.h"

namespace rediv {

// A compact copy of one timeline's row layout: its layer rows in track order,
// the caption row, and the row of every placed overlay and video effect.
struct LayerRowRecord {
    struct Row {
        UUID id;
        std::string name;
        bool itemRow = false;
        bool locked = false;
        bool hidden = false;

        friend bool operator==(const Row&, const Row&) = default;
    };
    struct Item {
        UUID id;
        UUID row;

        friend bool operator==(const Item&, const Item&) = default;
    };

    std::vector<Row> rows;
    std::optional<UUID> caption;
    std::vector<Item> items;

    friend bool operator==(const LayerRowRecord&, const LayerRowRecord&) = default;
};

// The value of `layerRows` in project.json: the records of every timeline the
// file holds. `version` is always written as 1 and never examined on reading.
struct LayerRowsSidecar {
    struct VariantRows {
        UUID id;
        LayerRowRecord rows;

        friend bool operator==(const VariantRows&, const VariantRows&) = default;
    };

    int version = 1;
    std::optional<LayerRowRecord> timeline;
    std::optional<LayerRowRecord> mainTimeline;
    std::optional<std::vector<VariantRows>> variants;

    bool isEmpty() const { return !timeline && !mainTimeline && (!variants || variants->empty()); }

    friend bool operator==(const LayerRowsSidecar&, const LayerRowsSidecar&) = default;
};

// Strict reading: a missing required key or a value of the wrong kind fails the
// whole record; the project file treats such a value as absent.
Result<LayerRowRecord> decodeLayerRowRecord(const JSONValue& value);
JSONValue encodeLayerRowRecord(const LayerRowRecord& record);
Result<LayerRowsSidecar> decodeLayerRowsSidecar(const JSONValue& value);
JSONValue encodeLayerRowsSidecar(const LayerRowsSidecar& sidecar);

} // namespace rediv
