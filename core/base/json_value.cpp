#include "base/json_value.h"

#include <cmath>
#include <stdexcept>

namespace rediv {

// ---- JSONObject ----

namespace {

bool keyBelow(const JSONObject::value_type& member, std::string_view key) { return std::string_view(member.first) < key; }

} // namespace

JSONObject::JSONObject(std::initializer_list<value_type> members) {
    m_members.reserve(members.size());
    for (const value_type& member : members)
        emplace(member.first, member.second);
}

JSONObject JSONObject::fromMembers(Members members) {
    JSONObject out;
    out.m_members = std::move(members);
    Members& m = out.m_members;
    // Written files keep their keys in order: one pass says so.
    bool ordered = true;
    for (std::size_t i = 1; i < m.size() && ordered; ++i)
        ordered = m[i - 1].first < m[i].first;
    if (ordered)
        return out;
    std::stable_sort(m.begin(), m.end(), [](const value_type& a, const value_type& b) { return a.first < b.first; });
    // Of each run of one key, the last (the latest in the text) stays.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (i + 1 < m.size() && m[i + 1].first == m[i].first)
            continue;
        if (kept != i)
            m[kept] = std::move(m[i]);
        ++kept;
    }
    m.erase(m.begin() + static_cast<std::ptrdiff_t>(kept), m.end());
    return out;
}

JSONObject::iterator JSONObject::lower_bound(std::string_view key) {
    return std::lower_bound(m_members.begin(), m_members.end(), key, keyBelow);
}

JSONObject::const_iterator JSONObject::lower_bound(std::string_view key) const {
    return std::lower_bound(m_members.begin(), m_members.end(), key, keyBelow);
}

JSONObject::iterator JSONObject::find(std::string_view key) {
    iterator at = lower_bound(key);
    return at != m_members.end() && at->first == key ? at : m_members.end();
}

JSONObject::const_iterator JSONObject::find(std::string_view key) const {
    const_iterator at = lower_bound(key);
    return at != m_members.end() && at->first == key ? at : m_members.end();
}

JSONObject::iterator JSONObject::slot(std::string_view key) {
    if (m_members.empty() || std::string_view(m_members.back().first) < key)
        return m_members.end();
    return lower_bound(key);
}

std::pair<JSONObject::iterator, bool> JSONObject::insert(value_type member) {
    iterator at = slot(member.first);
    if (at != m_members.end() && at->first == member.first)
        return {at, false};
    return {m_members.insert(at, std::move(member)), true};
}

JSONValue& JSONObject::operator[](std::string_view key) { return emplace(key, JSONValue()).first->second; }

const JSONValue& JSONObject::at(std::string_view key) const {
    const_iterator it = find(key);
    if (it == m_members.end())
        throw std::out_of_range("JSON object has no member \"" + std::string(key) + "\"");
    return it->second;
}

JSONValue& JSONObject::at(std::string_view key) { return const_cast<JSONValue&>(std::as_const(*this).at(key)); }

JSONObject::size_type JSONObject::erase(std::string_view key) {
    iterator at = find(key);
    if (at == m_members.end())
        return 0;
    m_members.erase(at);
    return 1;
}

// ---- JSONValue ----

bool JSONValue::asBool() const {
    REDIV_ASSERT(isBool(), "JSON value is not a boolean");
    return std::get<bool>(m_value);
}

double JSONValue::asNumber() const {
    switch (m_value.index()) {
    case kDouble:
        return std::get<double>(m_value);
    case kInt:
        return static_cast<double>(std::get<std::int64_t>(m_value));
    case kUInt:
        return static_cast<double>(std::get<std::uint64_t>(m_value));
    default:
        break;
    }
    REDIV_ASSERT(isNumber(), "JSON value is not a number");
    return 0;
}

std::optional<std::int64_t> JSONValue::asInt64() const {
    switch (m_value.index()) {
    case kInt:
        return std::get<std::int64_t>(m_value);
    case kDouble: {
        const double number = std::get<double>(m_value);
        // 2^63 is the first double past the range; -2^63 itself fits.
        if (!std::isfinite(number) || std::trunc(number) != number || number >= 9223372036854775808.0 ||
            number < -9223372036854775808.0)
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    default:
        return std::nullopt;
    }
}

const std::string& JSONValue::asString() const {
    REDIV_ASSERT(isString(), "JSON value is not a string");
    return std::get<std::string>(m_value);
}

const JSONValue::Array& JSONValue::asArray() const {
    REDIV_ASSERT(isArray(), "JSON value is not an array");
    return std::get<Array>(m_value);
}

JSONValue::Array& JSONValue::asArray() {
    REDIV_ASSERT(isArray(), "JSON value is not an array");
    return std::get<Array>(m_value);
}

const JSONValue::Object& JSONValue::asObject() const {
    REDIV_ASSERT(isObject(), "JSON value is not an object");
    return std::get<Object>(m_value);
}

JSONValue::Object& JSONValue::asObject() {
    REDIV_ASSERT(isObject(), "JSON value is not an object");
    return std::get<Object>(m_value);
}

const JSONValue* JSONValue::find(std::string_view key) const {
    if (!isObject())
        return nullptr;
    const Object& members = std::get<Object>(m_value);
    auto it = members.find(key);
    return it == members.end() ? nullptr : &it->second;
}

JSONValue* JSONValue::find(std::string_view key) {
    return const_cast<JSONValue*>(std::as_const(*this).find(key));
}

JSONValue& JSONValue::operator[](std::string_view key) {
    if (isNull())
        m_value = Object{};
    return asObject()[key];
}

void JSONValue::push(JSONValue element) {
    if (isNull())
        m_value = Array{};
    asArray().push_back(std::move(element));
}

namespace {

// Exact comparison of an integer with a double: no rounding on either side.
bool sameNumber(std::int64_t integer, double number) {
    return std::trunc(number) == number && number >= -9223372036854775808.0 && number < 9223372036854775808.0 &&
           static_cast<std::int64_t>(number) == integer;
}

bool sameNumber(std::uint64_t integer, double number) {
    return std::trunc(number) == number && number >= 0 && number < 18446744073709551616.0 &&
           static_cast<std::uint64_t>(number) == integer;
}

} // namespace

bool operator==(const JSONValue& a, const JSONValue& b) {
    const std::size_t ia = a.m_value.index();
    const std::size_t ib = b.m_value.index();
    if (ia == ib)
        return a.m_value == b.m_value;
    if (a.kind() != JSONValue::Kind::Number || b.kind() != JSONValue::Kind::Number)
        return false;
    // Mixed forms of one number. An unsigned integer is above the signed
    // range, so it never equals a signed one.
    if (ia == JSONValue::kDouble)
        return b == a;
    const double other = ib == JSONValue::kDouble ? std::get<double>(b.m_value) : 0;
    if (ib != JSONValue::kDouble)
        return false;
    if (ia == JSONValue::kInt)
        return sameNumber(std::get<std::int64_t>(a.m_value), other);
    return sameNumber(std::get<std::uint64_t>(a.m_value), other);
}

} // namespace rediv
