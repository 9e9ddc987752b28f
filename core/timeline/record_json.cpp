#include "timeline/record_json.h"

#include <cmath>

#include "base/url.h"

namespace rediv {

MemberRead readNumber(const JSONValue& object, std::string_view key, double& out) {
    const JSONValue* value = presentMember(object, key);
    if (value == nullptr)
        return MemberRead::Missing;
    if (!value->isNumber())
        return MemberRead::Bad;
    out = value->asNumber();
    return MemberRead::Ok;
}

MemberRead readBoolean(const JSONValue& object, std::string_view key, bool& out) {
    const JSONValue* value = presentMember(object, key);
    if (value == nullptr)
        return MemberRead::Missing;
    if (!value->isBool())
        return MemberRead::Bad;
    out = value->asBool();
    return MemberRead::Ok;
}

MemberRead readText(const JSONValue& object, std::string_view key, std::string& out) {
    const JSONValue* value = presentMember(object, key);
    if (value == nullptr)
        return MemberRead::Missing;
    if (!value->isString())
        return MemberRead::Bad;
    out = value->asString();
    return MemberRead::Ok;
}

std::optional<std::int64_t> jsonWholeNumber(const JSONValue& value) {
    if (!value.isNumber())
        return std::nullopt;
    return value.asInt64();
}

MemberRead readInteger(const JSONValue& object, std::string_view key, std::int64_t& out) {
    const JSONValue* value = presentMember(object, key);
    if (value == nullptr)
        return MemberRead::Missing;
    std::optional<std::int64_t> whole = jsonWholeNumber(*value);
    if (!whole)
        return MemberRead::Bad;
    out = *whole;
    return MemberRead::Ok;
}

MemberRead readURL(const JSONValue& object, std::string_view key, std::string& out) {
    const JSONValue* value = presentMember(object, key);
    if (value == nullptr)
        return MemberRead::Missing;
    if (!value->isString() || !URL::parse(value->asString()))
        return MemberRead::Bad;
    out = value->asString();
    return MemberRead::Ok;
}

MemberRead readUUID(const JSONValue& object, std::string_view key, UUID& out) {
    const JSONValue* value = presentMember(object, key);
    if (value == nullptr)
        return MemberRead::Missing;
    if (!value->isString())
        return MemberRead::Bad;
    std::optional<UUID> parsed = UUID::parse(value->asString());
    if (!parsed)
        return MemberRead::Bad;
    out = *parsed;
    return MemberRead::Ok;
}

Error unknownRawValue(std::string_view typeName, const JSONValue& json) {
    return Error::invalidInput("\"" + json.asString() + "\" is not a " + std::string(typeName));
}

} // namespace rediv
