#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json_coding.h"

namespace rediv {

// The closed enumerations of the stored records keep their cases in one
// constexpr array (`EnumCases<E>::all`, in declaration order) with the type's
// name for issue lines (`EnumCases<E>::name`), and give their JSON text
// through an overload of `rawValue(E)`. Reading a text back is an exact,
// case-sensitive match against those texts.
template <typename E> struct EnumCases;

template <typename E>
concept RawValueEnum = requires(E value) {
    EnumCases<E>::all;
    EnumCases<E>::name;
    { rawValue(value) } -> std::convertible_to<std::string_view>;
};

template <RawValueEnum E> std::optional<E> enumFromRaw(std::string_view text) {
    for (E value : EnumCases<E>::all) {
        if (rawValue(value) == text)
            return value;
    }
    return std::nullopt;
}

Error unknownRawValue(std::string_view typeName, const JSONValue& json);

// Such an enumeration is written as its raw text; any other text, or a value
// that is not a string, does not read.
template <RawValueEnum E> struct JSONCoding<E> {
    static std::string typeName() { return std::string(EnumCases<E>::name); }
    static Result<E> decode(const JSONValue& json, const JSONDecoder&) {
        if (!json.isString())
            return typeMismatch(EnumCases<E>::name, json);
        std::optional<E> value = enumFromRaw<E>(json.asString());
        if (!value)
            return unknownRawValue(EnumCases<E>::name, json);
        return *value;
    }
    static JSONValue encode(E value) { return rawValue(value); }
    static void write(JSONTextWriter& out, E value) { out.string(rawValue(value)); }
    static std::string describe(E value) { return std::string(rawValue(value)); }
};

} // namespace rediv
