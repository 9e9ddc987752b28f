#include "layers/layer_row_record.h"

#include <cmath>

namespace rediv {
namespace {

Error bad(std::string_view key, std::string_view expected) {
    return Error::invalidInput("layerRows: \"" + std::string(key) + "\" must be " + std::string(expected));
}

Result<const JSONValue*> member(const JSONValue& object, std::string_view key, JSONValue::Kind kind,
                                std::string_view expected) {
    const JSONValue* value = object.find(key);
    if (value == nullptr || value->kind() != kind)
        return bad(key, expected);
    return value;
}

Result<UUID> uuidMember(const JSONValue& object, std::string_view key) {
    Result<const JSONValue*> value = member(object, key, JSONValue::Kind::String, "a UUID");
    if (!value)
        return value.error();
    std::optional<UUID> id = UUID::parse((*value)->asString());
    if (!id)
        return bad(key, "a UUID");
    return *id;
}

Result<bool> boolMember(const JSONValue& object, std::string_view key) {
    Result<const JSONValue*> value = member(object, key, JSONValue::Kind::Bool, "a Boolean");
    if (!value)
        return value.error();
    return (*value)->asBool();
}

Result<LayerRowRecord::Row> decodeRow(const JSONValue& value) {
    if (!value.isObject())
        return bad("rows", "a list of objects");
    LayerRowRecord::Row row;
    Result<UUID> id = uuidMember(value, "id");
    if (!id)
        return id.error();
    row.id = *id;
    Result<const JSONValue*> name = member(value, "name", JSONValue::Kind::String, "a text");
    if (!name)
        return name.error();
    row.name = (*name)->asString();
    for (auto [key, field] : {std::pair{"itemRow", &row.itemRow}, std::pair{"locked", &row.locked},
                              std::pair{"hidden", &row.hidden}}) {
        Result<bool> flag = boolMember(value, key);
        if (!flag)
            return flag.error();
        *field = *flag;
    }
    return row;
}

Result<LayerRowRecord::Item> decodeItem(const JSONValue& value) {
    if (!value.isObject())
        return bad("items", "a list of objects");
    Result<UUID> id = uuidMember(value, "id");
    if (!id)
        return id.error();
    Result<UUID> row = uuidMember(value, "row");
    if (!row)
        return row.error();
    return LayerRowRecord::Item{*id, *row};
}

} // namespace

Result<LayerRowRecord> decodeLayerRowRecord(const JSONValue& value) {
    if (!value.isObject())
        return bad("rows", "inside an object");
    LayerRowRecord record;
    Result<const JSONValue*> rows = member(value, "rows", JSONValue::Kind::Array, "a list");
    if (!rows)
        return rows.error();
    for (const JSONValue& element : (*rows)->asArray()) {
        Result<LayerRowRecord::Row> row = decodeRow(element);
        if (!row)
            return row.error();
        record.rows.push_back(*row);
    }
    Result<const JSONValue*> items = member(value, "items", JSONValue::Kind::Array, "a list");
    if (!items)
        return items.error();
    for (const JSONValue& element : (*items)->asArray()) {
        Result<LayerRowRecord::Item> item = decodeItem(element);
        if (!item)
            return item.error();
        record.items.push_back(*item);
    }
    if (const JSONValue* caption = value.find("caption"); caption != nullptr && !caption->isNull()) {
        Result<UUID> id = uuidMember(value, "caption");
        if (!id)
            return id.error();
        record.caption = *id;
    }
    return record;
}

JSONValue encodeLayerRowRecord(const LayerRowRecord& record) {
    JSONValue rows = JSONValue::array();
    for (const LayerRowRecord::Row& row : record.rows) {
        JSONValue::Object object;
        object["id"] = row.id.uuidString();
        object["name"] = row.name;
        object["itemRow"] = row.itemRow;
        object["locked"] = row.locked;
        object["hidden"] = row.hidden;
        rows.push(JSONValue(std::move(object)));
    }
    JSONValue items = JSONValue::array();
    for (const LayerRowRecord::Item& item : record.items) {
        JSONValue::Object object;
        object["id"] = item.id.uuidString();
        object["row"] = item.row.uuidString();
        items.push(JSONValue(std::move(object)));
    }
    JSONValue::Object object;
    object["rows"] = std::move(rows);
    object["items"] = std::move(items);
    if (record.caption)
        object["caption"] = record.caption->uuidString();
    return JSONValue(std::move(object));
}

Result<LayerRowsSidecar> decodeLayerRowsSidecar(const JSONValue& value) {
    if (!value.isObject())
        return Error::invalidInput("layerRows must be an object");
    LayerRowsSidecar sidecar;
    // The version must be an integer but its value is never examined.
    Result<const JSONValue*> version = member(value, "version", JSONValue::Kind::Number, "an integer");
    if (!version)
        return version.error();
    const double number = (*version)->asNumber();
    if (!std::isfinite(number) || std::trunc(number) != number)
        return bad("version", "an integer");
    for (auto [key, field] : {std::pair{"timeline", &sidecar.timeline},
                              std::pair{"mainTimeline", &sidecar.mainTimeline}}) {
        const JSONValue* record = value.find(key);
        if (record == nullptr || record->isNull())
            continue;
        Result<LayerRowRecord> decoded = decodeLayerRowRecord(*record);
        if (!decoded)
            return decoded.error();
        *field = std::move(*decoded);
    }
    const JSONValue* variants = value.find("variants");
    if (variants != nullptr && !variants->isNull()) {
        if (!variants->isArray())
            return bad("variants", "a list");
        sidecar.variants.emplace();
        for (const JSONValue& element : variants->asArray()) {
            if (!element.isObject())
                return bad("variants", "a list of objects");
            Result<UUID> id = uuidMember(element, "id");
            if (!id)
                return id.error();
            const JSONValue* rows = element.find("rows");
            if (rows == nullptr)
                return bad("rows", "present in every variant");
            Result<LayerRowRecord> record = decodeLayerRowRecord(*rows);
            if (!record)
                return record.error();
            sidecar.variants->push_back({*id, std::move(*record)});
        }
    }
    return sidecar;
}

JSONValue encodeLayerRowsSidecar(const LayerRowsSidecar& sidecar) {
    JSONValue::Object object;
    object["version"] = 1;
    if (sidecar.timeline)
        object["timeline"] = encodeLayerRowRecord(*sidecar.timeline);
    if (sidecar.mainTimeline)
        object["mainTimeline"] = encodeLayerRowRecord(*sidecar.mainTimeline);
    if (sidecar.variants) {
        JSONValue variants = JSONValue::array();
        for (const LayerRowsSidecar::VariantRows& entry : *sidecar.variants) {
            JSONValue::Object variant;
            variant["id"] = entry.id.uuidString();
            variant["rows"] = encodeLayerRowRecord(entry.rows);
            variants.push(JSONValue(std::move(variant)));
        }
        object["variants"] = std::move(variants);
    }
    return JSONValue(std::move(object));
}

} // namespace rediv
