#include "base/json_value.h"

namespace rediv {

bool JSONValue::asBool() const {
    REDIV_ASSERT(isBool(), "JSON value is not a boolean");
    return std::get<bool>(m_value);
}

double JSONValue::asNumber() const {
    REDIV_ASSERT(isNumber(), "JSON value is not a number");
    return std::get<double>(m_value);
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
    Object& members = asObject();
    auto it = members.find(key);
    if (it == members.end())
        it = members.emplace(std::string(key), JSONValue()).first;
    return it->second;
}

void JSONValue::push(JSONValue element) {
    if (isNull())
        m_value = Array{};
    asArray().push_back(std::move(element));
}

} // namespace rediv
