#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "base/json_coding.h"

namespace rediv::test {

// Reads a record from JSON text; the parse itself must succeed.
template <typename T> Result<T> decodeText(std::string_view text) {
    Result<JSONValue> json = parseJSON(text);
    EXPECT_TRUE(json.ok()) << "bad test JSON: " << text;
    if (!json)
        return json.error();
    return JSONCoding<T>::decode(*json, JSONDecoder{});
}

// Compact JSON text of a record (keys sorted by the writer).
template <typename T> std::string encodeText(const T& value) {
    Result<std::string> text = writeJSON(JSONCoding<T>::encode(value));
    EXPECT_TRUE(text.ok()) << (text ? "" : text.error().message);
    return text ? *text : std::string();
}

// Encode, decode, encode again: the two texts must be equal and the decoded
// value equal to the original.
template <typename T> void expectRoundTrip(const T& value) {
    std::string first = encodeText(value);
    Result<T> back = decodeText<T>(first);
    ASSERT_TRUE(back.ok()) << back.error().message << " in " << first;
    EXPECT_EQ(encodeText(*back), first);
    EXPECT_TRUE(*back == value) << first;
}

} // namespace rediv::test
