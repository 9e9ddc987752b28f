#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"

namespace rediv {

// A JSON value: null, boolean, number (a 64-bit double), string, array, or
// object with unique keys kept in byte order. The whole core shares it: the
// MCP layer's values, the raw JSON kept by lenient decoding and every file.
class JSONValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    using Array = std::vector<JSONValue>;
    using Object = std::map<std::string, JSONValue, std::less<>>;

    JSONValue() = default;
    JSONValue(std::nullptr_t) {}
    JSONValue(bool value) : m_value(value) {}
    JSONValue(double value) : m_value(value) {}
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    JSONValue(I value) : m_value(static_cast<double>(value)) {}
    JSONValue(std::string value) : m_value(std::move(value)) {}
    JSONValue(std::string_view value) : m_value(std::string(value)) {}
    JSONValue(const char* value) : m_value(std::string(value)) {}
    JSONValue(Array value) : m_value(std::move(value)) {}
    JSONValue(Object value) : m_value(std::move(value)) {}

    static JSONValue array() { return JSONValue(Array{}); }
    static JSONValue object() { return JSONValue(Object{}); }

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    // Typed access; the caller checks the kind first (a wrong kind asserts).
    bool asBool() const;
    double asNumber() const;
    const std::string& asString() const;
    const Array& asArray() const;
    Array& asArray();
    const Object& asObject() const;
    Object& asObject();

    // Null when this is not an object or has no such member.
    const JSONValue* find(std::string_view key) const;
    JSONValue* find(std::string_view key);
    // Makes this an object when it is null, then gives the member (null when new).
    JSONValue& operator[](std::string_view key);
    // Makes this an array when it is null, then appends.
    void push(JSONValue element);

    friend bool operator==(const JSONValue&, const JSONValue&) = default;

private:
    std::variant<std::nullptr_t, bool, double, std::string, Array, Object> m_value;
};

struct JSONReadOptions {
    // Arrays and objects nested deeper than this fail to parse, so one hostile
    // line cannot exhaust the stack of whoever walks the value.
    std::size_t maxDepth = 512;
};

struct JSONWriteOptions {
    bool pretty = false;      // 2-space indentation, one member or element a line
    bool escapeSlash = false; // "/" as "\/" where a file format asks for it
};

// Strict RFC 8259 parse of the whole text. Integers too large for 64 bits are
// read as doubles; a repeated key keeps its last value; invalid UTF-8 fails.
Result<JSONValue> parseJSON(std::string_view text, JSONReadOptions options = {});

// Keys in byte order, raw UTF-8, integral numbers below 9e15 in magnitude as
// plain digits and other numbers in shortest round-trip form. A NaN or infinity
// anywhere in the value fails: the caller decides what that means.
Result<std::string> writeJSON(const JSONValue& value, JSONWriteOptions options = {});

// The text of one number as writeJSON writes it; the number must be finite.
std::string formatJSONNumber(double value);

} // namespace rediv
