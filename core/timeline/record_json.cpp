#include "timeline/record_json.h"

#include <cmath>

#include "base/url.h"

namespace rediv::recordjson {

Read number(const JSONValue& object, std::string_view key, double& out) {
    const JSONValue* value = present(object, key);
    if (value == nullptr)
        return Read::Missing;
    if (!value->isNumber())
        return Read::Bad;
    out = value->asNumber();
    return Read::Ok;
}

Read boolean(const JSONValue& object, std::string_view key, bool& out) {
    const JSONValue* value = present(object, key);
    if (value == nullptr)
        return Read::Missing;
    if (!value->isBool())
        return Read::Bad;
    out = value->asBool();
    return Read::Ok;
}

Read text(const JSONValue& object, std::string_view key, std::string& out) {
    const JSONValue* value = present(object, key);
    if (value == nullptr)
        return Read::Missing;
    if (!value->isString())
        return Read::Bad;
    out = value->asString();
    return Read::Ok;
}

std::optional<std::int64_t> wholeNumber(const JSONValue& value) {
    if (!value.isNumber())
        return std::nullopt;
    return value.asInt64();
}

Read integer(const JSONValue& object, std::string_view key, std::int64_t& out) {
    const JSONValue* value = present(object, key);
    if (value == nullptr)
        return Read::Missing;
    std::optional<std::int64_t> whole = wholeNumber(*value);
    if (!whole)
        return Read::Bad;
    out = *whole;
    return Read::Ok;
}

Read url(const JSONValue& object, std::string_view key, std::string& out) {
    const JSONValue* value = present(object, key);
    if (value == nullptr)
        return Read::Missing;
    if (!value->isString() || !URL::parse(value->asString()))
        return Read::Bad;
    out = value->asString();
    return Read::Ok;
}

Read uuid(const JSONValue& object, std::string_view key, UUID& out) {
    const JSONValue* value = present(object, key);
    if (value == nullptr)
        return Read::Missing;
    if (!value->isString())
        return Read::Bad;
    std::optional<UUID> parsed = UUID::parse(value->asString());
    if (!parsed)
        return Read::Bad;
    out = *parsed;
    return Read::Ok;
}

} // namespace rediv::recordjson

namespace rediv {

Error unknownRawValue(std::string_view typeName, const JSONValue& json) {
    return Error::invalidInput("\"" + json.asString() + "\" is not a " + std::string(typeName));
}

} // namespace rediv
