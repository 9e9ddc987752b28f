#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_value.h"
#include "base/uuid.h"
#include "timeline/enum_cases.h"

namespace rediv {

// Small readers shared by the stored records' decoders. Each one looks at a
// single member of an object and says whether it holds the expected JSON
// kind; what a record does with "missing" (absent or null) and "bad" (present
// with the wrong kind) is the record's own rule.

// The member, or null when the key is absent or holds JSON null.
inline const JSONValue* presentMember(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    if (value == nullptr || value->isNull())
        return nullptr;
    return value;
}

enum class MemberRead { Missing, Bad, Ok };

// A number member (any JSON number, integers included).
MemberRead readNumber(const JSONValue& object, std::string_view key, double& out);
MemberRead readBoolean(const JSONValue& object, std::string_view key, bool& out);
MemberRead readText(const JSONValue& object, std::string_view key, std::string& out);
// A whole number that fits a signed 64-bit integer; 2.5, 1e300 and NaN are bad.
MemberRead readInteger(const JSONValue& object, std::string_view key, std::int64_t& out);
// A URL text (see URL::parse): not empty, no blanks or control characters.
MemberRead readURL(const JSONValue& object, std::string_view key, std::string& out);
// A UUID string in either letter case.
MemberRead readUUID(const JSONValue& object, std::string_view key, UUID& out);

template <typename E> MemberRead readEnumeration(const JSONValue& object, std::string_view key, E& out) {
    const JSONValue* value = presentMember(object, key);
    if (value == nullptr)
        return MemberRead::Missing;
    if (!value->isString())
        return MemberRead::Bad;
    std::optional<E> parsed = enumFromRaw<E>(value->asString());
    if (!parsed)
        return MemberRead::Bad;
    out = *parsed;
    return MemberRead::Ok;
}

// The whole number held by a JSON number value, when it is one that fits.
std::optional<std::int64_t> jsonWholeNumber(const JSONValue& value);

} // namespace rediv
