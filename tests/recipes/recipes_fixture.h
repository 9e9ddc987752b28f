#pragma once

#include <string>

#include "base/json_value.h"
#include "support/test_support.h"

namespace rediv::test {

// A JSON file of tests/fixtures/recipes/.
inline JSONValue recipeFixture(const std::string& name) {
    Result<JSONValue> json = parseJSON(readFile(sourceDir() / "tests" / "fixtures" / "recipes" / name));
    EXPECT_TRUE(json.ok()) << name;
    return json ? *json : JSONValue();
}

inline JSONValue json(std::string_view text) {
    Result<JSONValue> value = parseJSON(text);
    EXPECT_TRUE(value.ok()) << text;
    return value ? *value : JSONValue();
}

} // namespace rediv::test
