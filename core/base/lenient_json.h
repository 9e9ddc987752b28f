#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_coding.h"
#include "base/json_value.h"

// Lenient reading that loses nothing: an unreadable list element is set aside
// with its position and written back there; an unreadable field takes a
// fallback while its JSON is kept for writing back; every such event is one
// issue line for the caller (see DecodeIssues in json_coding.h).

namespace rediv {

// Any JSON value kept as it was read. Numbers compare by value, objects as maps.
using RawJSON = JSONValue;

// One list element that could not be read: its position in the stored list
// (counted over every element, readable or not) and the element as read.
struct PreservedItem {
    std::int64_t index = 0;
    RawJSON raw;

    friend bool operator==(const PreservedItem&, const PreservedItem&) = default;
};

// What one lenient record could not read, held for writing back.
struct UnreadableJSON {
    std::map<std::string, std::vector<PreservedItem>, std::less<>> items; // per list key
    std::map<std::string, RawJSON, std::less<>> values;                   // per field key
    std::map<std::string, RawJSON, std::less<>> unknownKeys;              // keys the record does not know

    // A key of `items` holding an empty list still counts as empty.
    bool isEmpty() const;
    // The set-aside elements of one list key, or null.
    const std::vector<PreservedItem>* preserved(std::string_view key) const;

    friend bool operator==(const UnreadableJSON&, const UnreadableJSON&) = default;
};

// A JSON object key of any text.
struct AnyCodingKey {
    std::string stringValue;
};

// The JSON keys one record knows.
using JSONKeySet = std::span<const std::string_view>;

// Every key of `object` outside `known`, with its value; empty when `object`
// is not an object.
std::map<std::string, RawJSON, std::less<>> unknownKeys(const JSONValue& object, JSONKeySet known);

// Writes every entry whose key the record does not know into `object`, after
// the record has written its own fields (a key the record now writes itself is
// never overwritten by an old unknown value).
void encodeUnknownKeys(JSONValue::Object& object, const std::map<std::string, RawJSON, std::less<>>& unknown,
                       JSONKeySet known);

// The same for either road of a record's fields (see JSONObjectFields).
template <typename Fields>
void unknownKeyFields(Fields& out, const std::map<std::string, RawJSON, std::less<>>& unknown, JSONKeySet known) {
    for (const auto& [key, value] : unknown) {
        if (std::find(known.begin(), known.end(), key) == known.end())
            out.raw(key, value);
    }
}

// The issue lines (the dash is U+2014 with a blank on each side).
std::string elementIssueLine(std::string_view key, std::int64_t position, std::string_view typeName);
std::string notAListIssueLine(std::string_view key);
std::string defaultIssueLine(std::string_view key, std::string_view typeName);
std::string fallbackIssueLine(std::string_view key, std::string_view typeName, std::string_view fallback);

// Reads one element of a list; a failure sets the element aside.
template <typename T> using ElementReader = std::function<Result<T>(const JSONValue&, const JSONDecoder&)>;

// A list read element by element. Missing or null: nothing (the record keeps
// its default), no issue. Not a list: kept in `into.values`, the not-a-list
// line, an empty list. Unreadable elements go to `into.items[key]` with their
// position and one element line each.
template <typename T>
std::optional<std::vector<T>> decodeLossyArrayWith(const JSONValue& object, std::string_view key,
                                                   std::string_view typeName, const ElementReader<T>& read,
                                                   UnreadableJSON& into, const JSONDecoder& decoder) {
    const JSONValue* value = object.find(key);
    if (value == nullptr || value->isNull())
        return std::nullopt;
    if (!value->isArray()) {
        into.values.insert_or_assign(std::string(key), *value);
        decoder.noteDecodeIssue(notAListIssueLine(key));
        return std::vector<T>();
    }
    std::vector<T> out;
    out.reserve(value->asArray().size());
    std::int64_t position = 0;
    for (const JSONValue& element : value->asArray()) {
        Result<T> read_ = read(element, decoder);
        if (read_) {
            out.push_back(std::move(*read_));
        } else {
            into.items[std::string(key)].push_back(PreservedItem{position, element});
            decoder.noteDecodeIssue(elementIssueLine(key, position, typeName));
        }
        ++position;
    }
    return out;
}

template <JSONCodable T>
std::optional<std::vector<T>> decodeLossyArray(const JSONValue& object, std::string_view key, UnreadableJSON& into,
                                               const JSONDecoder& decoder) {
    return decodeLossyArrayWith<T>(object, key, JSONCoding<T>::typeName(), ElementReader<T>(&JSONCoding<T>::decode),
                                   into, decoder);
}

// A field that must survive a bad value: missing or null gives the fallback
// quietly; a bad value is kept in `into.values[key]`, noted with the default
// line, and gives the fallback.
template <JSONCodable T>
T decodeForgiving(const JSONValue& object, std::string_view key, T fallback, UnreadableJSON& into,
                  const JSONDecoder& decoder) {
    const JSONValue* value = object.find(key);
    if (value == nullptr || value->isNull())
        return fallback;
    Result<T> read = JSONCoding<T>::decode(*value, decoder);
    if (read)
        return std::move(*read);
    into.values.insert_or_assign(std::string(key), *value);
    decoder.noteDecodeIssue(defaultIssueLine(key, JSONCoding<T>::typeName()));
    return fallback;
}

// A field whose bad value may be dropped: the fallback, with the fallback line
// when a value was there but did not read. Nothing is kept.
template <JSONCodable T>
T decodeOr(const JSONValue& object, std::string_view key, T fallback, const JSONDecoder& decoder) {
    const JSONValue* value = object.find(key);
    if (value == nullptr || value->isNull())
        return fallback;
    Result<T> read = JSONCoding<T>::decode(*value, decoder);
    if (read)
        return std::move(*read);
    decoder.noteDecodeIssue(fallbackIssueLine(key, JSONCoding<T>::typeName(), JSONCoding<T>::describe(fallback)));
    return fallback;
}

// Merges the current elements with the set-aside ones (sorted by index,
// stable) so each set-aside element returns to its old position; positions
// beyond the end land at the end in index order.
JSONValue::Array mergePreserved(JSONValue::Array values, const std::vector<PreservedItem>* preserved);

template <typename T>
void encodeMergedWith(JSONValue::Object& object, std::string_view key, const std::vector<T>& values,
                      const std::vector<PreservedItem>* preserved, const std::function<JSONValue(const T&)>& write) {
    JSONValue::Array written;
    written.reserve(values.size());
    for (const T& value : values)
        written.push_back(write(value));
    object.insert_or_assign(std::string(key), mergePreserved(std::move(written), preserved));
}

template <JSONCodable T>
void encodeMerged(JSONValue::Object& object, std::string_view key, const std::vector<T>& values,
                  const std::vector<PreservedItem>* preserved) {
    encodeMergedWith<T>(object, key, values, preserved, [](const T& v) { return JSONCoding<T>::encode(v); });
}

// The same list as a field of either road (see JSONObjectFields): straight
// into text unless set-aside elements have to be merged back in.
template <JSONCodable T>
void mergedListField(JSONObjectFields& out, std::string_view key, const std::vector<T>& values,
                     const std::vector<PreservedItem>* preserved) {
    encodeMerged(out.object, key, values, preserved);
}

template <JSONCodable T>
void mergedListField(JSONTextFields& out, std::string_view key, const std::vector<T>& values,
                     const std::vector<PreservedItem>* preserved) {
    if (preserved == nullptr || preserved->empty()) {
        out.field(key, values);
        return;
    }
    JSONValue::Object merged;
    encodeMerged(merged, key, values, preserved);
    out.raw(key, merged.begin()->second);
}

} // namespace rediv
