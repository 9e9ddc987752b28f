#pragma once

#include <string_view>

#include "base/json_coding.h"
#include "base/json_value.h"

// Key-by-key reading of the recipe records. A missing key and a JSON null
// both leave the field as it is; what a present value that does not read
// does depends on the key: a strict key fails the whole record, a lenient key
// takes its fallback and the rest is still read.
namespace rediv::RecipeJSON {

// The value under `key`, or null when it is missing or JSON null.
inline const JSONValue* present(const JSONValue& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    return value != nullptr && !value->isNull() ? value : nullptr;
}

template <JSONCodable T>
Result<void> strict(const JSONValue& object, std::string_view key, T& field, const JSONDecoder& decoder) {
    const JSONValue* value = present(object, key);
    if (value == nullptr)
        return {};
    Result<T> read = JSONCoding<T>::decode(*value, decoder);
    if (!read)
        return Error::invalidInput(std::string(key) + ": " + read.error().message);
    field = std::move(*read);
    return {};
}

template <JSONCodable T>
void lenient(const JSONValue& object, std::string_view key, T& field, const T& fallback, const JSONDecoder& decoder) {
    const JSONValue* value = present(object, key);
    if (value == nullptr)
        return;
    Result<T> read = JSONCoding<T>::decode(*value, decoder);
    field = read ? std::move(*read) : fallback;
}

} // namespace rediv::RecipeJSON
