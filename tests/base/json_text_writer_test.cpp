#include "base/json_text_writer.h"

#include <cmath>
#include <limits>
#include <random>

#include "support/test_support.h"

namespace rediv {
namespace {

// Writes `value` piece by piece the way a record's own writer would, but
// unhelpfully: each object's members in a shuffled order, each preceded by a
// decoy member under the same key that a later write must replace.
void streamShuffled(JSONTextWriter& out, const JSONValue& value, std::mt19937& random) {
    switch (value.kind()) {
    case JSONValue::Kind::Array:
        out.beginArray();
        for (const JSONValue& element : value.asArray())
            streamShuffled(out, element, random);
        out.endArray();
        return;
    case JSONValue::Kind::Object: {
        std::vector<const JSONObject::value_type*> members;
        for (const auto& member : value.asObject())
            members.push_back(&member);
        std::shuffle(members.begin(), members.end(), random);
        out.beginObject();
        for (const auto* member : members) {
            out.key(member->first);
            out.string("decoy");
            out.key(member->first);
            streamShuffled(out, member->second, random);
        }
        out.endObject();
        return;
    }
    case JSONValue::Kind::String:
        out.string(value.asString());
        return;
    case JSONValue::Kind::Bool:
        out.boolean(value.asBool());
        return;
    case JSONValue::Kind::Null:
        out.null();
        return;
    case JSONValue::Kind::Number:
        // Exact integers and doubles keep their own forms through value().
        out.value(value);
        return;
    }
}

const char* const kDocuments[] = {
    R"({"title":"ลดราคา 50% วันนี้เท่านั้น","b":1,"a":[1.5,-0.0,1e300,9e15,8999999999999999,-3]})",
    R"({"esc\"key\\/":"a\"b\\c\n\t\r\b\f\u0001/","":{},"z":[],"ก":{"y":{"x":[{"c":null,"b":true,"a":false}]}}})",
    R"([{"id":"A","keys":[{"time":0.5,"value":1.0125,"easing":"easeInOut"}]},{"b":2,"a":1},[[[[]]]],"x"])",
    R"({"big":[123456789012345678,18446744073709551615,-9223372036854775808],"small":[0.1,5e-324]})",
    R"("just text")",
    R"({})",
};

TEST(JSONTextWriter, MembersInAnyOrderGiveTheBytesOfTheWholeValue) {
    const JSONWriteOptions options[] = {{false, false}, {true, false}, {true, true}, {false, true}};
    std::mt19937 random(20261218);
    for (const char* text : kDocuments) {
        SCOPED_TRACE(text);
        Result<JSONValue> value = parseJSON(text);
        ASSERT_OK(value);
        for (const JSONWriteOptions& option : options) {
            Result<std::string> expected = writeJSON(*value, option);
            ASSERT_OK(expected);
            for (int round = 0; round < 4; ++round) {
                JSONTextWriter out(option);
                streamShuffled(out, *value, random);
                Result<std::string> streamed = out.finish();
                ASSERT_OK(streamed);
                EXPECT_EQ(*streamed, *expected);
            }
        }
    }
}

TEST(JSONTextWriter, WholeValuesNestInsidePieces) {
    JSONValue inner = *parseJSON(R"({"b":[1,{"d":2,"c":3}],"a":"x"})");
    JSONTextWriter out({true, false});
    out.beginArray();
    out.beginObject();
    out.key("z");
    out.value(inner);
    out.key("m");
    out.integer(7);
    out.endObject();
    out.value(inner);
    out.endArray();
    JSONValue whole = JSONValue::Array{JSONValue::Object{{"z", inner}, {"m", 7}}, inner};
    EXPECT_EQ(*out.finish(), *writeJSON(whole, {true, false}));
}

TEST(JSONTextWriter, NonFiniteNumbersFailTheText) {
    const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (double number : bad) {
        JSONTextWriter direct;
        direct.beginObject();
        direct.key("a");
        direct.number(number);
        direct.key("b");
        direct.integer(1);
        direct.endObject();
        EXPECT_FALSE(direct.finish().ok());

        JSONTextWriter nested;
        nested.beginArray();
        nested.value(JSONValue::Object{{"x", JSONValue::Array{1, number}}});
        nested.endArray();
        EXPECT_FALSE(nested.finish().ok());
    }
}

} // namespace
} // namespace rediv
