#include "base/json_value.h"

#include <cmath>
#include <limits>

#include "support/test_support.h"

namespace rediv {
namespace {

struct RoundTripCase {
    const char* name;
    std::string input;
    std::string compact; // what writeJSON gives back
};

const RoundTripCase kRoundTrips[] = {
    {"ThaiText", R"({"title":"ลดราคา 50% วันนี้เท่านั้น"})", R"({"title":"ลดราคา 50% วันนี้เท่านั้น"})"},
    {"EscapesKeptAndUnicodeEscapesDecoded", R"(["a\"b\\c\n\t\r\b\f","\u0e01\u0001","\ud83d\ude00"])",
     "[\"a\\\"b\\\\c\\n\\t\\r\\b\\f\",\"ก\\u0001\",\"😀\"]"},
    {"SlashUnescapedByDefault", R"(["a\/b","c/d"])", R"(["a/b","c/d"])"},
    {"IntegralDoublesAsDigits", "[1080,1080.0,-3.0,0.0,-0.0,1e15,8999999999999999]",
     "[1080,1080,-3,0,0,1000000000000000,8999999999999999]"},
    {"LargeIntegralsShortestForm", "[9e15,1e16,123456789012345678]", "[9e+15,1e+16,123456789012345680]"},
    {"FractionsShortestRoundTrip", "[0.1,29.97,-1.5e-7,1.7976931348623157e308,5e-324]",
     "[0.1,29.97,-1.5e-07,1.7976931348623157e+308,5e-324]"},
    {"IntegersBeyond64Bits", "[18446744073709551616,-9223372036854775809,1e400000000000000000000]", ""},
    {"DuplicateKeysKeepLast", R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
    {"KeysSortedByBytes", R"({"b":1,"a":2,"B":3,"ก":4,"aa":5,"":6})", R"({"":6,"B":3,"a":2,"aa":5,"b":1,"ก":4})"},
    {"Nesting", R"({"a":[[],{},[{"b":[null,true,false]}]]})", R"({"a":[[],{},[{"b":[null,true,false]}]]})"},
    {"Scalars", R"("just text")", R"("just text")"},
};

class JSONRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(JSONRoundTripTest, WritesBackAsExpected) {
    const RoundTripCase& c = GetParam();
    Result<JSONValue> parsed = parseJSON(c.input);
    if (c.compact.empty()) {
        // Integers beyond 64 bits read as doubles; overflow to infinity fails.
        EXPECT_FALSE(parsed.ok());
        return;
    }
    ASSERT_OK(parsed);
    Result<std::string> written = writeJSON(*parsed);
    ASSERT_OK(written);
    EXPECT_EQ(*written, c.compact);
    // The written text reads back as the same value.
    Result<JSONValue> again = parseJSON(*written);
    ASSERT_OK(again);
    EXPECT_EQ(*again, *parsed);
}

INSTANTIATE_TEST_SUITE_P(Table, JSONRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JSONValue, ReadsIntegersBeyond64BitsAsDoubles) {
    Result<JSONValue> parsed = parseJSON("[18446744073709551616,-9223372036854775809,123456789012345678901234567890]");
    ASSERT_OK(parsed);
    const auto& items = parsed->asArray();
    EXPECT_EQ(items[0].asNumber(), 18446744073709551616.0);
    EXPECT_EQ(items[1].asNumber(), -9223372036854775809.0);
    EXPECT_EQ(items[2].asNumber(), 1.2345678901234568e29);
}

TEST(JSONValue, PrettyFormUsesTwoSpacesAndSortedKeys) {
    JSONValue value = JSONValue::object();
    value["z"] = JSONValue::Array{1, "two"};
    value["a"] = JSONValue::object();
    value["m"] = JSONValue::Object{{"k", JSONValue(true)}};
    Result<std::string> pretty = writeJSON(value, {.pretty = true});
    ASSERT_OK(pretty);
    EXPECT_EQ(*pretty, "{\n  \"a\": {},\n  \"m\": {\n    \"k\": true\n  },\n  \"z\": [\n    1,\n    \"two\"\n  ]\n}");
}

TEST(JSONValue, EscapesSlashOnlyWhenAsked) {
    JSONValue value("a/b");
    EXPECT_EQ(*writeJSON(value), "\"a/b\"");
    EXPECT_EQ(*writeJSON(value, {.escapeSlash = true}), "\"a\\/b\"");
}

TEST(JSONValue, NonFiniteNumbersFailToWrite) {
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        JSONValue value = JSONValue::object();
        value["deep"] = JSONValue::Array{1, JSONValue::Object{{"x", JSONValue(bad)}}};
        EXPECT_ERROR(writeJSON(value), ErrorCode::InvalidInput);
    }
}

struct BadInputCase {
    const char* name;
    std::string input;
};

const BadInputCase kBadInputs[] = {
    {"Empty", ""},
    {"TruncatedObject", R"({"a":[1,2)"},
    {"TruncatedString", R"(["abc)"},
    {"TrailingComma", "[1,2,]"},
    {"TrailingText", "{} x"},
    {"SingleQuotes", "{'a':1}"},
    {"BareNaN", "[NaN]"},
    {"InvalidUtf8", "[\"\xff\xfe\"]"},
    {"OverlongUtf8", "[\"\xc0\xaf\"]"},
    {"LoneSurrogateEscape", R"(["\ud800"])"},
    {"ControlCharacterInString", "[\"a\x01\"]"},
    {"DepthBombArrays", std::string(100000, '[')},
    {"DepthBombObjects", [] {
         std::string s;
         for (int i = 0; i < 600; ++i)
             s += "{\"a\":";
         return s + "1" + std::string(600, '}');
     }()},
};

class JSONBadInputTest : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(JSONBadInputTest, FailsWithAnError) {
    Result<JSONValue> parsed = parseJSON(GetParam().input);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().code, ErrorCode::InvalidInput);
    EXPECT_FALSE(parsed.error().message.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, JSONBadInputTest, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JSONValue, DepthCapIsAdjustable) {
    std::string nested = std::string(10, '[') + std::string(10, ']');
    EXPECT_OK(parseJSON(nested, {.maxDepth = 10}));
    EXPECT_ERROR(parseJSON(nested, {.maxDepth = 9}), ErrorCode::InvalidInput);
}

TEST(JSONValue, IndexingBuildsObjectsAndFindReadsThem) {
    JSONValue value;
    value["a"]["b"] = 3;
    value["list"].push("x");
    ASSERT_NE(value.find("a"), nullptr);
    EXPECT_EQ(value.find("a")->find("b")->asNumber(), 3);
    EXPECT_EQ(value.find("missing"), nullptr);
    EXPECT_EQ(JSONValue(5).find("a"), nullptr);
    EXPECT_EQ(*writeJSON(value), R"({"a":{"b":3},"list":["x"]})");
}

} // namespace
} // namespace rediv
