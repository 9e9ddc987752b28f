#include "base/json_coding.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace rediv {

namespace {

const char* kindName(const JSONValue& json) {
    switch (json.kind()) {
    case JSONValue::Kind::Null:
        return "null";
    case JSONValue::Kind::Bool:
        return "a Boolean";
    case JSONValue::Kind::Number:
        return "a number";
    case JSONValue::Kind::String:
        return "a string";
    case JSONValue::Kind::Array:
        return "an array";
    case JSONValue::Kind::Object:
        return "an object";
    }
    return "a value";
}

// Below 2^53 every integer is exact; the writer and the issue lines print
// such whole numbers as digits.
constexpr double kExactIntegerLimit = 9007199254740992.0;

} // namespace

JSONDecoder::JSONDecoder(std::shared_ptr<DecodeIssues> issues) {
    m_userInfo.emplace(std::string(redivDecodeIssues), std::move(issues));
}

const std::any* JSONDecoder::userInfo(std::string_view key) const {
    auto it = m_userInfo.find(key);
    return it == m_userInfo.end() ? nullptr : &it->second;
}

bool JSONDecoder::flag(std::string_view key) const {
    const std::any* value = userInfo(key);
    if (value == nullptr)
        return false;
    const bool* truth = std::any_cast<bool>(value);
    return truth != nullptr && *truth;
}

void JSONDecoder::noteDecodeIssue(std::string line) const {
    const std::any* value = userInfo(redivDecodeIssues);
    if (value == nullptr)
        return;
    const auto* issues = std::any_cast<std::shared_ptr<DecodeIssues>>(value);
    if (issues == nullptr || !*issues)
        return;
    (*issues)->messages.push_back(std::move(line));
}

std::string describeDouble(double value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char buffer[64];
    double magnitude = std::fabs(value);
    if (magnitude == 0 || (magnitude >= 1e-4 && magnitude < kExactIntegerLimit)) {
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        std::string text(buffer, end);
        if (text.find('.') == std::string::npos)
            text += ".0";
        return text;
    }
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return std::string(buffer, end);
}

Error typeMismatch(std::string_view expected, const JSONValue& found) {
    return Error::invalidInput("expected " + std::string(expected) + " but found " + kindName(found));
}

Error missingKey(std::string_view key) {
    return Error::invalidInput("no value for key \"" + std::string(key) + "\"");
}

Result<bool> JSONCoding<bool>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isBool())
        return typeMismatch("Bool", json);
    return json.asBool();
}

Result<double> JSONCoding<double>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isNumber())
        return typeMismatch("Double", json);
    return json.asNumber();
}

Result<std::int64_t> JSONCoding<std::int64_t>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isNumber())
        return typeMismatch("Int", json);
    std::optional<std::int64_t> whole = json.asInt64();
    if (!whole)
        return Error::invalidInput("number " + describeDouble(json.asNumber()) + " does not fit in Int");
    return *whole;
}

Result<int> JSONCoding<int>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    Result<std::int64_t> wide = JSONCoding<std::int64_t>::decode(json, decoder);
    if (!wide)
        return wide.error();
    if (*wide < std::numeric_limits<int>::min() || *wide > std::numeric_limits<int>::max())
        return Error::invalidInput("number " + std::to_string(*wide) + " does not fit in Int");
    return static_cast<int>(*wide);
}

Result<std::string> JSONCoding<std::string>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isString())
        return typeMismatch("String", json);
    return json.asString();
}

Result<UUID> JSONCoding<UUID>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isString())
        return typeMismatch("UUID", json);
    std::optional<UUID> id = UUID::parse(json.asString());
    if (!id)
        return Error::invalidInput("Attempted to decode UUID from invalid UUID string.");
    return *id;
}

} // namespace rediv
