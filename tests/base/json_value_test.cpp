#include "base/json_value.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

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
    {"LargeIntegralsShortestForm", "[9e15,1e16,1.0e17]", "[9e+15,1e+16,1e+17]"},
    {"IntegersOf64BitsKeptExact",
     "[123456789012345678,9007199254740993,-9223372036854775808,9223372036854775807,18446744073709551615]",
     "[123456789012345678,9007199254740993,-9223372036854775808,9223372036854775807,18446744073709551615]"},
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

// Indents of every depth, also past the deepest one the writer keeps ready.
TEST(JSONValue, PrettyFormIndentsDeepNesting) {
    for (int depth : {1, 63, 64, 65, 200}) {
        JSONValue value(1);
        for (int level = 0; level < depth; ++level)
            value = JSONValue::Array{std::move(value)};
        std::string expected;
        for (int level = 0; level < depth; ++level)
            expected += "[\n" + std::string(static_cast<std::size_t>(level + 1) * 2, ' ');
        expected += "1";
        for (int level = depth - 1; level >= 0; --level)
            expected += "\n" + std::string(static_cast<std::size_t>(level) * 2, ' ') + "]";
        Result<std::string> pretty = writeJSON(value, {.pretty = true});
        ASSERT_OK(pretty);
        EXPECT_EQ(*pretty, expected) << "depth " << depth;
    }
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

TEST(JSONValue, NumbersCompareByValueWhateverTheirForm) {
    EXPECT_EQ(JSONValue(2), JSONValue(2.0));
    EXPECT_EQ(JSONValue(0), JSONValue(-0.0));
    EXPECT_NE(JSONValue(2), JSONValue(2.5));
    // 2^53 + 1 has no double: the nearest double is another number.
    const std::int64_t odd = 9007199254740993;
    EXPECT_NE(JSONValue(odd), JSONValue(static_cast<double>(odd)));
    EXPECT_EQ(JSONValue(std::uint64_t{18446744073709551615u}), JSONValue(18446744073709551615u));
    EXPECT_NE(JSONValue(std::uint64_t{9223372036854775808u}), JSONValue(9223372036854775807));
    EXPECT_NE(JSONValue(std::nan("")), JSONValue(std::nan("")));
    EXPECT_NE(JSONValue(1), JSONValue(true));
}

struct WholeNumberCase {
    const char* text;
    std::optional<std::int64_t> whole;
};

TEST(JSONValue, AsInt64GivesWholeNumbersThatFit) {
    const WholeNumberCase cases[] = {
        {"9007199254740993", 9007199254740993},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"-1e19", std::nullopt},
        {"3.0", 3},
        {"2.5", std::nullopt},
        {"1e300", std::nullopt},
        {"-0.0", 0},
    };
    for (const WholeNumberCase& c : cases) {
        Result<JSONValue> parsed = parseJSON(c.text);
        ASSERT_OK(parsed);
        EXPECT_EQ(parsed->asInt64(), c.whole) << c.text;
    }
    EXPECT_EQ(JSONValue("7").asInt64(), std::nullopt);
}

TEST(JSONValue, ExactIntegersSurviveRepeatedWrites) {
    std::string text = R"({"outside":{"big":9007199254740993,"max":18446744073709551615,"min":-9223372036854775808}})";
    for (int i = 0; i < 3; ++i) {
        Result<JSONValue> parsed = parseJSON(text);
        ASSERT_OK(parsed);
        Result<std::string> written = writeJSON(*parsed);
        ASSERT_OK(written);
        EXPECT_EQ(*written, text);
        text = *written;
    }
}

TEST(JSONValue, ObjectMembersStayInByteOrderWhateverTheInsertOrder) {
    JSONValue::Object object;
    for (const char* key : {"m", "b", "ก", "z", "a", "B", ""})
        object[key] = key;
    EXPECT_TRUE(object.emplace("m", 1).second == false);  // emplace keeps the member
    EXPECT_EQ(object.find("m")->second, JSONValue("m"));
    EXPECT_FALSE(object.insert_or_assign("m", 1).second); // insert_or_assign replaces it
    EXPECT_EQ(object.find("m")->second, JSONValue(1));
    EXPECT_EQ(object.erase("z"), 1u);
    EXPECT_EQ(object.erase("z"), 0u);
    EXPECT_EQ(object.count("a"), 1u);
    EXPECT_FALSE(object.contains("zz"));
    std::string keys;
    for (const auto& [key, value] : object)
        keys += key + "|";
    EXPECT_EQ(keys, "|B|a|b|m|ก|");
    // Built from members in text order, the last of repeated keys wins.
    JSONValue::Object parsed = JSONValue::Object::fromMembers({{"b", 1}, {"a", 2}, {"b", 3}, {"a", 4}, {"c", 5}});
    EXPECT_EQ(*writeJSON(parsed), R"({"a":4,"b":3,"c":5})");
}

} // namespace
} // namespace rediv
