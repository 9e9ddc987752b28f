#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.h"

namespace rediv {

class JSONValue;

// The members of a JSON object: one flat vector of (key, value) pairs kept
// sorted by key bytes, keys unique. It reads like a std::map (find, count,
// operator[], emplace, insert_or_assign, erase, ordered iteration) but costs
// one allocation for the whole object instead of one per member, and a parse
// fills it in one pass. Inserting moves the later members: references and
// iterators into an object do not survive an insertion or an erase. Code that
// changes a key through an iterator breaks the order and must not.
class JSONObject {
public:
    using key_type = std::string;
    using mapped_type = JSONValue;
    using value_type = std::pair<std::string, JSONValue>;
    using Members = std::vector<value_type>;
    using iterator = Members::iterator;
    using const_iterator = Members::const_iterator;
    using size_type = std::size_t;

    JSONObject() = default;
    // Like a std::map: the first of repeated keys stays.
    JSONObject(std::initializer_list<value_type> members);

    // Takes members in any order; the last of repeated keys wins (as in a
    // parsed document).
    static JSONObject fromMembers(Members members);

    iterator begin() { return m_members.begin(); }
    iterator end() { return m_members.end(); }
    const_iterator begin() const { return m_members.begin(); }
    const_iterator end() const { return m_members.end(); }
    const_iterator cbegin() const { return m_members.cbegin(); }
    const_iterator cend() const { return m_members.cend(); }

    size_type size() const { return m_members.size(); }
    bool empty() const { return m_members.empty(); }
    void clear();
    void reserve(size_type count);

    iterator find(std::string_view key);
    const_iterator find(std::string_view key) const;
    size_type count(std::string_view key) const { return contains(key) ? 1 : 0; }
    bool contains(std::string_view key) const;
    // The first member whose key is not below `key`.
    iterator lower_bound(std::string_view key);
    const_iterator lower_bound(std::string_view key) const;

    // Adds the member unless the key is there; answers where it is and
    // whether it was added.
    template <typename K, typename V> std::pair<iterator, bool> emplace(K&& key, V&& value);
    template <typename K, typename V> std::pair<iterator, bool> try_emplace(K&& key, V&& value) {
        return emplace(std::forward<K>(key), std::forward<V>(value));
    }
    std::pair<iterator, bool> insert(value_type member);
    // Adds the member or replaces the value of the key.
    template <typename K, typename V> std::pair<iterator, bool> insert_or_assign(K&& key, V&& value);
    // The member's value, added as null when the key is new.
    JSONValue& operator[](std::string_view key);
    // The member's value; a missing key throws std::out_of_range, as a map's at() does.
    const JSONValue& at(std::string_view key) const;
    JSONValue& at(std::string_view key);

    size_type erase(std::string_view key);
    iterator erase(const_iterator position);
    iterator erase(const_iterator first, const_iterator last);

    friend bool operator==(const JSONObject&, const JSONObject&) = default;

private:
    // Where `key` goes: the end for a key above every key (the common case of
    // members added in order), else the first member not below it.
    iterator slot(std::string_view key);

    Members m_members;
};

// A JSON value: null, boolean, number, string, array, or object with unique
// keys kept in byte order. The whole core shares it: the MCP layer's values,
// the raw JSON kept by lenient decoding and every file.
//
// A number is held as read or built: a whole number that fits 64 bits (signed,
// or unsigned above the signed range) stays an exact integer, anything else is
// a double. Numbers compare by value whatever their form, so 2 == 2.0.
class JSONValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    using Array = std::vector<JSONValue>;
    using Object = JSONObject;

    JSONValue() = default;
    JSONValue(std::nullptr_t) {}
    JSONValue(bool value) : m_value(value) {}
    JSONValue(double value) : m_value(value) {}
    JSONValue(float value) : m_value(static_cast<double>(value)) {}
    template <std::signed_integral I>
        requires(!std::same_as<I, bool>)
    JSONValue(I value) : m_value(static_cast<std::int64_t>(value)) {}
    template <std::unsigned_integral I>
        requires(!std::same_as<I, bool>)
    JSONValue(I value) {
        if (static_cast<std::uint64_t>(value) <= static_cast<std::uint64_t>(INT64_MAX))
            m_value = static_cast<std::int64_t>(value);
        else
            m_value = static_cast<std::uint64_t>(value);
    }
    JSONValue(std::string value) : m_value(std::move(value)) {}
    JSONValue(std::string_view value) : m_value(std::string(value)) {}
    JSONValue(const char* value) : m_value(std::string(value)) {}
    JSONValue(Array value) : m_value(std::move(value)) {}
    JSONValue(Object value) : m_value(std::move(value)) {}

    static JSONValue array() { return JSONValue(Array{}); }
    static JSONValue object() { return JSONValue(Object{}); }

    Kind kind() const { return kKinds[m_value.index()]; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }
    // A number held as an exact integer (read as a whole number without
    // fraction or exponent that fits 64 bits, or built from an integer).
    bool isInteger() const { return m_value.index() == kInt || m_value.index() == kUInt; }

    // Typed access; the caller checks the kind first (a wrong kind asserts).
    bool asBool() const;
    // The number as a double (an integer beyond 2^53 rounds).
    double asNumber() const;
    // The number as a whole 64-bit integer when it is one exactly: an exact
    // integer in range, or a whole double in range. Nothing otherwise (a
    // fraction, 2^63 and beyond, NaN, infinity).
    std::optional<std::int64_t> asInt64() const;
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

    friend bool operator==(const JSONValue& a, const JSONValue& b);

private:
    friend class JSONTextWriter; // prints the held form of numbers exactly
    enum Index : std::size_t { kNull, kBool, kDouble, kInt, kUInt, kString, kArray, kObject };
    static constexpr Kind kKinds[] = {Kind::Null,   Kind::Bool,   Kind::Number, Kind::Number,
                                      Kind::Number, Kind::String, Kind::Array,  Kind::Object};

    std::variant<std::nullptr_t, bool, double, std::int64_t, std::uint64_t, std::string, Array, Object> m_value;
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

// Strict RFC 8259 parse of the whole text. Whole numbers that fit 64 bits are
// kept exactly; larger ones are read as doubles; a repeated key keeps its last
// value; invalid UTF-8 fails.
Result<JSONValue> parseJSON(std::string_view text, JSONReadOptions options = {});

// Keys in byte order, raw UTF-8, exact integers as their digits, doubles that
// are whole and below 9e15 in magnitude as plain digits and other doubles in
// shortest round-trip form. A NaN or infinity anywhere in the value fails: the
// caller decides what that means.
Result<std::string> writeJSON(const JSONValue& value, JSONWriteOptions options = {});

// The text of one number as writeJSON writes it; the number must be finite.
std::string formatJSONNumber(double value);

// ---- JSONObject members that need the whole JSONValue ----

inline void JSONObject::clear() { m_members.clear(); }
inline void JSONObject::reserve(size_type count) { m_members.reserve(count); }
inline bool JSONObject::contains(std::string_view key) const { return find(key) != m_members.end(); }
inline JSONObject::iterator JSONObject::erase(const_iterator position) { return m_members.erase(position); }
inline JSONObject::iterator JSONObject::erase(const_iterator first, const_iterator last) {
    return m_members.erase(first, last);
}

template <typename K, typename V> std::pair<JSONObject::iterator, bool> JSONObject::emplace(K&& key, V&& value) {
    const std::string_view name(key);
    iterator at = slot(name);
    if (at != m_members.end() && at->first == name)
        return {at, false};
    at = m_members.emplace(at, std::string(std::forward<K>(key)), JSONValue(std::forward<V>(value)));
    return {at, true};
}

template <typename K, typename V>
std::pair<JSONObject::iterator, bool> JSONObject::insert_or_assign(K&& key, V&& value) {
    const std::string_view name(key);
    iterator at = slot(name);
    if (at != m_members.end() && at->first == name) {
        at->second = JSONValue(std::forward<V>(value));
        return {at, false};
    }
    at = m_members.emplace(at, std::string(std::forward<K>(key)), JSONValue(std::forward<V>(value)));
    return {at, true};
}

} // namespace rediv
