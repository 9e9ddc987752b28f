#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_text_writer.h"
#include "base/json_value.h"
#include "base/url.h"
#include "base/uuid.h"

namespace rediv {

// The issue lines one lenient decoding collects: the decoding and its caller
// share the list; it has no lock, so one decoding at a time fills it.
struct DecodeIssues {
    std::vector<std::string> messages;
};

// The user-info key under which a caller hands a DecodeIssues to a decoding.
inline constexpr std::string_view redivDecodeIssues = "rediv.decodeIssues";

// The context of one decoding: a user-info map that every nested read can
// reach (the issue collector, flags such as "rediv.skipLayerSettle").
class JSONDecoder {
public:
    JSONDecoder() = default;
    // A decoder whose issue lines go to `issues`.
    explicit JSONDecoder(std::shared_ptr<DecodeIssues> issues);

    void setUserInfo(std::string key, std::any value) { m_userInfo[std::move(key)] = std::move(value); }
    const std::any* userInfo(std::string_view key) const;
    // True only when the key holds the Boolean true.
    bool flag(std::string_view key) const;

    // Appends the line to the DecodeIssues under "rediv.decodeIssues" when
    // there is one; otherwise drops it silently.
    void noteDecodeIssue(std::string line) const;

private:
    std::map<std::string, std::any, std::less<>> m_userInfo;
};

// How one type reads from and writes to JSON. A specialisation gives:
//   static std::string typeName();            // the name issue lines use ("Double", "TimelineSegment")
//   static Result<T> decode(const JSONValue&, const JSONDecoder&);  // strict: a failure is unreadable
//   static JSONValue encode(const T&);
// and, for types used as decodeOr fallbacks:
//   static std::string describe(const T&);    // the fallback's plain text ("30.0", "nil", "fade")
// and, for types saved in bulk, a way to write straight into text with the
// bytes encode would give:
//   static void write(JSONTextWriter&, const T&);
template <typename T> struct JSONCoding;

template <typename T>
concept JSONCodable = requires(const T& value, const JSONValue& json, const JSONDecoder& decoder) {
    { JSONCoding<T>::typeName() } -> std::convertible_to<std::string>;
    { JSONCoding<T>::decode(json, decoder) } -> std::same_as<Result<T>>;
    { JSONCoding<T>::encode(value) } -> std::same_as<JSONValue>;
};

// Writes one value into text: through the type's own write when it has one,
// else through its encoded value.
template <JSONCodable T> void writeJSONValue(JSONTextWriter& out, const T& value) {
    if constexpr (requires { JSONCoding<T>::write(out, value); })
        JSONCoding<T>::write(out, value);
    else
        out.value(JSONCoding<T>::encode(value));
}

// A double as the issue lines print it: "30.0", "0.5", "1e-05", "1e+16".
std::string describeDouble(double value);

// The failure a strict read reports for a value of the wrong kind.
Error typeMismatch(std::string_view expected, const JSONValue& found);

template <> struct JSONCoding<bool> {
    static std::string typeName() { return "Bool"; }
    static Result<bool> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(bool value) { return value; }
    static void write(JSONTextWriter& out, bool value) { out.boolean(value); }
    static std::string describe(bool value) { return value ? "true" : "false"; }
};

template <> struct JSONCoding<double> {
    static std::string typeName() { return "Double"; }
    static Result<double> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(double value) { return value; }
    static void write(JSONTextWriter& out, double value) { out.number(value); }
    static std::string describe(double value) { return describeDouble(value); }
};

// Integers read only from whole numbers that fit.
template <> struct JSONCoding<std::int64_t> {
    static std::string typeName() { return "Int"; }
    static Result<std::int64_t> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(std::int64_t value) { return value; }
    static void write(JSONTextWriter& out, std::int64_t value) { out.integer(value); }
    static std::string describe(std::int64_t value) { return std::to_string(value); }
};

template <> struct JSONCoding<int> {
    static std::string typeName() { return "Int"; }
    static Result<int> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(int value) { return value; }
    static void write(JSONTextWriter& out, int value) { out.integer(value); }
    static std::string describe(int value) { return std::to_string(value); }
};

template <> struct JSONCoding<std::string> {
    static std::string typeName() { return "String"; }
    static Result<std::string> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const std::string& value) { return value; }
    static void write(JSONTextWriter& out, const std::string& value) { out.string(value); }
    static std::string describe(const std::string& value) { return value; }
};

// Written upper-case, read in any case.
template <> struct JSONCoding<UUID> {
    static std::string typeName() { return "UUID"; }
    static Result<UUID> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const UUID& value) { return value.uuidString(); }
    static void write(JSONTextWriter& out, const UUID& value) {
        const std::array<char, 36> text = value.uuidChars();
        out.string(std::string_view(text.data(), text.size()));
    }
    static std::string describe(const UUID& value) { return value.uuidString(); }
};

// An absolute URL as its text; a text URL::parse refuses does not read.
template <> struct JSONCoding<URL> {
    static std::string typeName() { return "URL"; }
    static Result<URL> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const URL& value) { return value.absoluteString; }
    static void write(JSONTextWriter& out, const URL& value) { out.string(value.absoluteString); }
    static std::string describe(const URL& value) { return value.absoluteString; }
};

// Any JSON value kept as read (RawJSON); reading never fails.
template <> struct JSONCoding<JSONValue> {
    static std::string typeName() { return "RawJSON"; }
    static Result<JSONValue> decode(const JSONValue& json, const JSONDecoder&) { return json; }
    static JSONValue encode(const JSONValue& value) { return value; }
    static void write(JSONTextWriter& out, const JSONValue& value) { out.value(value); }
};

// An optional reads null as absent.
template <JSONCodable T> struct JSONCoding<std::optional<T>> {
    static std::string typeName() { return "Optional<" + JSONCoding<T>::typeName() + ">"; }
    static Result<std::optional<T>> decode(const JSONValue& json, const JSONDecoder& decoder) {
        if (json.isNull())
            return std::optional<T>();
        Result<T> value = JSONCoding<T>::decode(json, decoder);
        if (!value)
            return value.error();
        return std::optional<T>(std::move(*value));
    }
    static JSONValue encode(const std::optional<T>& value) {
        return value ? JSONCoding<T>::encode(*value) : JSONValue();
    }
    static void write(JSONTextWriter& out, const std::optional<T>& value) {
        if (value)
            writeJSONValue(out, *value);
        else
            out.null();
    }
    // "nil" when absent; a present value is described when its type can be.
    static std::string describe(const std::optional<T>& value) {
        if (!value)
            return "nil";
        if constexpr (requires(const T& v) { JSONCoding<T>::describe(v); })
            return "Optional(" + JSONCoding<T>::describe(*value) + ")";
        else
            return "Optional(" + JSONCoding<T>::typeName() + ")";
    }
};

// A strict list: one unreadable element fails the whole list.
template <JSONCodable T> struct JSONCoding<std::vector<T>> {
    static std::string typeName() { return "Array<" + JSONCoding<T>::typeName() + ">"; }
    static Result<std::vector<T>> decode(const JSONValue& json, const JSONDecoder& decoder) {
        if (!json.isArray())
            return typeMismatch("Array<" + JSONCoding<T>::typeName() + ">", json);
        std::vector<T> out;
        out.reserve(json.asArray().size());
        for (const JSONValue& element : json.asArray()) {
            Result<T> value = JSONCoding<T>::decode(element, decoder);
            if (!value)
                return value.error();
            out.push_back(std::move(*value));
        }
        return out;
    }
    static JSONValue encode(const std::vector<T>& values) {
        JSONValue::Array out;
        out.reserve(values.size());
        for (const T& value : values)
            out.push_back(JSONCoding<T>::encode(value));
        return out;
    }
    static void write(JSONTextWriter& out, const std::vector<T>& values) {
        out.beginArray();
        for (const T& value : values)
            writeJSONValue(out, value);
        out.endArray();
    }
};

// A map keyed by text, written as a JSON object.
template <JSONCodable T> struct JSONCoding<std::map<std::string, T>> {
    static std::string typeName() { return "Dictionary<String, " + JSONCoding<T>::typeName() + ">"; }
    static Result<std::map<std::string, T>> decode(const JSONValue& json, const JSONDecoder& decoder) {
        if (!json.isObject())
            return typeMismatch(typeName(), json);
        std::map<std::string, T> out;
        for (const auto& [key, element] : json.asObject()) {
            Result<T> value = JSONCoding<T>::decode(element, decoder);
            if (!value)
                return value.error();
            out.emplace(key, std::move(*value));
        }
        return out;
    }
    static JSONValue encode(const std::map<std::string, T>& values) {
        JSONValue::Object out;
        for (const auto& [key, value] : values)
            out.emplace(key, JSONCoding<T>::encode(value));
        return out;
    }
    static void write(JSONTextWriter& out, const std::map<std::string, T>& values) {
        out.beginObject();
        for (const auto& [key, value] : values) {
            out.key(key);
            writeJSONValue(out, value);
        }
        out.endObject();
    }
    // "[:]" when empty, else ["key": value, …].
    static std::string describe(const std::map<std::string, T>& values)
        requires requires(const T& v) { JSONCoding<T>::describe(v); }
    {
        if (values.empty())
            return "[:]";
        std::string out = "[";
        for (const auto& [key, value] : values) {
            if (out.size() > 1)
                out += ", ";
            out += "\"" + key + "\": " + JSONCoding<T>::describe(value);
        }
        return out + "]";
    }
};

// Enumerations with values are written as an object with one member named
// after the case. Reading looks only at members whose names are in `caseNames`
// and fails with "Invalid number of keys found, expected one." unless exactly
// one is there; it gives that case's position and value.
struct OneCaseMember {
    std::size_t index = 0;
    const JSONValue* value = nullptr;
};
template <typename Names> Result<OneCaseMember> findOneCase(const JSONValue& json, const Names& caseNames) {
    if (!json.isObject())
        return typeMismatch("Dictionary", json);
    OneCaseMember found;
    int count = 0;
    std::size_t index = 0;
    for (std::string_view name : caseNames) {
        if (const JSONValue* member = json.find(name)) {
            ++count;
            found = {index, member};
        }
        ++index;
    }
    if (count != 1)
        return Error::invalidInput("Invalid number of keys found, expected one.");
    return found;
}

// Strict reads of one field of a record's object, as a record's own decoder
// uses them. A missing key fails decodeField and gives nothing in
// decodeFieldIfPresent; null counts as missing for the latter.
Error missingKey(std::string_view key);

template <JSONCodable T>
Result<T> decodeField(const JSONValue& object, std::string_view key, const JSONDecoder& decoder) {
    const JSONValue* value = object.find(key);
    if (value == nullptr)
        return missingKey(key);
    Result<T> out = JSONCoding<T>::decode(*value, decoder);
    if (!out)
        return Error::invalidInput(std::string(key) + ": " + out.error().message);
    return out;
}

template <JSONCodable T>
Result<std::optional<T>> decodeFieldIfPresent(const JSONValue& object, std::string_view key,
                                              const JSONDecoder& decoder) {
    const JSONValue* value = object.find(key);
    if (value == nullptr || value->isNull())
        return std::optional<T>();
    Result<T> out = JSONCoding<T>::decode(*value, decoder);
    if (!out)
        return Error::invalidInput(std::string(key) + ": " + out.error().message);
    return std::optional<T>(std::move(*out));
}

template <JSONCodable T> void encodeField(JSONValue::Object& object, std::string_view key, const T& value) {
    object.insert_or_assign(std::string(key), JSONCoding<T>::encode(value));
}

// Writes nothing for an absent value.
template <JSONCodable T>
void encodeFieldIfPresent(JSONValue::Object& object, std::string_view key, const std::optional<T>& value) {
    if (value)
        object.insert_or_assign(std::string(key), JSONCoding<T>::encode(*value));
}

// The fields of one record, gathered either into an object value or straight
// into text, so a record lists its fields once for both roads:
//   template <typename Fields> void fieldsOf(Fields& out, const Record& r) {
//       out.field("id", r.id); out.fieldIfPresent("note", r.note); }
// Keys may come in any order; a repeated key keeps its last value.
class JSONObjectFields {
public:
    template <JSONCodable T> void field(std::string_view key, const T& value) { encodeField(object, key, value); }
    template <JSONCodable T> void fieldIfPresent(std::string_view key, const std::optional<T>& value) {
        encodeFieldIfPresent(object, key, value);
    }
    void raw(std::string_view key, const JSONValue& value) { object.insert_or_assign(std::string(key), value); }

    JSONValue::Object object;
};

class JSONTextFields {
public:
    // Opens the object; close() ends it.
    explicit JSONTextFields(JSONTextWriter& out) : m_out(out) { m_out.beginObject(); }
    void close() { m_out.endObject(); }

    template <JSONCodable T> void field(std::string_view key, const T& value) {
        m_out.key(key);
        writeJSONValue(m_out, value);
    }
    template <JSONCodable T> void fieldIfPresent(std::string_view key, const std::optional<T>& value) {
        if (value)
            field(key, *value);
    }
    void raw(std::string_view key, const JSONValue& value) {
        m_out.key(key);
        m_out.value(value);
    }
    JSONTextWriter& writer() { return m_out; }

private:
    JSONTextWriter& m_out;
};

// Reads a whole record from JSON text / writes it as pretty JSON text. The
// write fails on a NaN or infinite number anywhere in the record.
template <JSONCodable T> Result<T> decodeJSONText(std::string_view text, const JSONDecoder& decoder = {}) {
    Result<JSONValue> json = parseJSON(text);
    if (!json)
        return json.error();
    return JSONCoding<T>::decode(*json, decoder);
}

template <JSONCodable T> Result<std::string> encodeJSONText(const T& value, JSONWriteOptions options = {true, false}) {
    JSONTextWriter out(options);
    writeJSONValue(out, value);
    return out.finish();
}

} // namespace rediv
