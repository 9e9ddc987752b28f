#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_value.h"
#include "base/uuid.h"
#include "timeline/enum_cases.h"

namespace rediv::recordjson {

// Small readers shared by the stored records' decoders. Each one looks at a
// single member of an object and says whether it holds the expected JSON
// kind; what a record does with "missing" (absent or null) and "bad" (present
// with the wrong kind) is the record's own rule.

// The member, or null when the key is absent or holds JSON null.
inline const JSONValue* present(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    if (value == nullptr || value->isNull())
        return nullptr;
    return value;
}

enum class Read { Missing, Bad, Ok };

// A number member (any JSON number, integers included).
Read number(const JSONValue& object, std::string_view key, double& out);
Read boolean(const JSONValue& object, std::string_view key, bool& out);
Read text(const JSONValue& object, std::string_view key, std::string& out);
// A whole number that fits a signed 64-bit integer; 2.5, 1e300 and NaN are bad.
Read integer(const JSONValue& object, std::string_view key, std::int64_t& out);
// A URL text (see URL::parse): not empty, no blanks or control characters.
Read url(const JSONValue& object, std::string_view key, std::string& out);
// A UUID string in either letter case.
Read uuid(const JSONValue& object, std::string_view key, UUID& out);

template <typename E> Read enumeration(const JSONValue& object, std::string_view key, E& out) {
    const JSONValue* value = present(object, key);
    if (value == nullptr)
        return Read::Missing;
    if (!value->isString())
        return Read::Bad;
    std::optional<E> parsed = enumFromRaw<E>(value->asString());
    if (!parsed)
        return Read::Bad;
    out = *parsed;
    return Read::Ok;
}

// The whole number held by a JSON number value, when it is one that fits.
std::optional<std::int64_t> wholeNumber(const JSONValue& value);

} // namespace rediv::recordjson
