#include <gtest/gtest.h>

#include <cmath>

#include "editing/edit_command_result.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using EditCommandBrief::Op;
using EditCommandBrief::Result;

Op readOp(std::string_view objectText) {
    rediv::Result<JSONValue> json = parseJSON(objectText);
    EXPECT_TRUE(json.ok()) << objectText;
    rediv::Result<Op> op = Op::read(*json);
    EXPECT_TRUE(op.ok());
    return op ? *op : Op{};
}

template <typename T> std::string show(const std::optional<T>& value) {
    if (!value)
        return "absent";
    if constexpr (std::is_same_v<T, bool>)
        return *value ? "true" : "false";
    else if constexpr (std::is_same_v<T, std::string>)
        return "'" + *value + "'";
    else if constexpr (std::is_arithmetic_v<T>)
        return AnswerValues::numberText(static_cast<double>(*value));
    else {
        std::string out = "[";
        for (const auto& element : *value) {
            if (out.size() > 1)
                out += ",";
            if constexpr (std::is_same_v<std::decay_t<decltype(element)>, std::string>)
                out += element;
            else
                out += std::to_string(element);
        }
        return out + "]";
    }
}

// One row per reading: the op's JSON and what one field shows.
struct ReaderCase {
    const char* json;
    std::string (*field)(const Op&);
    const char* expected;
};

#define FIELD(name) [](const Op& op) { return show(op.name); }

const ReaderCase kReaderCases[] = {
    // num
    {R"({"start_ms":" 1200 "})", FIELD(start_ms), "1200"},
    {R"({"start_ms":"\t+1200"})", FIELD(start_ms), "1200"},
    {R"({"start_ms":"1e3"})", FIELD(start_ms), "1000"},
    {R"({"start_ms":"1,200"})", FIELD(start_ms), "absent"},
    {R"({"start_ms":"12 s"})", FIELD(start_ms), "absent"},
    {R"({"start_ms":"inf"})", FIELD(start_ms), "absent"},
    {R"({"start_ms":"nan"})", FIELD(start_ms), "absent"},
    {R"({"start_ms":"1e400"})", FIELD(start_ms), "absent"},
    {R"({"start_ms":"\n12"})", FIELD(start_ms), "absent"},
    {R"({"start_ms":"12\n"})", FIELD(start_ms), "absent"},
    {R"({"start_ms":"+-12"})", FIELD(start_ms), "absent"},
    {R"({"start_ms":true})", FIELD(start_ms), "absent"},
    {R"({"start_ms":[1]})", FIELD(start_ms), "absent"},
    {R"({"at_ms":1e300})", FIELD(at_ms), "1e+300"},
    {R"({"at_ms":-1e300})", FIELD(at_ms), "-1e+300"},
    // shot numbers
    {R"({"shot":"3"})", FIELD(shot), "3"},
    {R"({"shot":3.0})", FIELD(shot), "3"},
    {R"({"shot":" 3 "})", FIELD(shot), "3"},
    {R"({"shot":"#3"})", FIELD(shot), "absent"},
    {R"({"shot":0})", FIELD(shot), "absent"},
    {R"({"shot":-1})", FIELD(shot), "absent"},
    {R"({"shot":2.5})", FIELD(shot), "absent"},
    {R"({"shot":true})", FIELD(shot), "absent"},
    {R"({"shot":1e300})", FIELD(shot), "absent"},
    {R"({"reference":"4"})", FIELD(reference), "4"},
    // rowText
    {R"({"layer":2})", FIELD(layer), "'2'"},
    {R"({"layer":2.0})", FIELD(layer), "'2'"},
    {R"({"layer":2.5})", FIELD(layer), "'2.5'"},
    {R"({"layer":"top"})", FIELD(layer), "'top'"},
    {R"({"layer":true})", FIELD(layer), "absent"},
    // flag
    {R"({"mute":1})", FIELD(mute), "true"},
    {R"({"mute":2})", FIELD(mute), "true"},
    {R"({"mute":"0.5"})", FIELD(mute), "true"},
    {R"({"mute":"0.0"})", FIELD(mute), "false"},
    {R"({"mute":-0.0})", FIELD(mute), "false"},
    {R"({"mute":"OFF"})", FIELD(mute), "false"},
    {R"({"mute":"Yes"})", FIELD(mute), "true"},
    {R"({"mute":" yes"})", FIELD(mute), "absent"},
    {R"({"mute":"maybe"})", FIELD(mute), "absent"},
    {R"({"all":"yes"})", FIELD(all), "true"},
    // JSON Booleans only
    {R"({"all_cuts":"true"})", FIELD(all_cuts), "absent"},
    {R"({"all_cuts":1})", FIELD(all_cuts), "absent"},
    {R"({"all_cuts":true})", FIELD(all_cuts), "true"},
    // LossyText
    {R"({"fill":111111})", FIELD(fill), "'111111'"},
    {R"({"fill":0.5})", FIELD(fill), "'0.5'"},
    {R"({"fill":false})", FIELD(fill), "'false'"},
    {R"({"fill":null})", FIELD(fill), "absent"},
    {R"({"fill":{}})", FIELD(fill), "absent"},
    // lists
    {R"({"queries":["a",1]})", FIELD(queries), "absent"},
    {R"({"queries":"lofi"})", FIELD(queries), "absent"},
    {R"({"queries":["a","b"]})", FIELD(queries), "[a,b]"},
    {R"({"keywords":"lofi, chill"})", FIELD(keywords), "[lofi, chill]"},
    {R"({"keywords":["a",3]})", FIELD(keywords), "absent"},
    {R"({"keywords":""})", FIELD(keywords), "[]"},
    {R"({"ids":"ab12cd34, ef56ab78 0011aabb,,"})", FIELD(ids), "[ab12cd34,ef56ab78,0011aabb]"},
    {R"({"ids":["x",5,true,null,{}]})", FIELD(ids), "[x,5,true]"},
    {R"({"ids":" , "})", FIELD(ids), "[]"},
    {R"({"ids":"a\tb"})", FIELD(ids), "[a\tb]"},
    {R"({"ids":5})", FIELD(ids), "absent"},
    {R"({"order":["#2",3,"[4]","x",2.5,null]})", FIELD(order), "[2,3,4,-1,-1,-1]"},
    {R"({"order":["+5","-2"," [#7] ","99999999999999999999"]})", FIELD(order), "[5,-2,7,-1]"},
    {R"({"order":[]})", FIELD(order), "[]"},
    {R"({"order":3})", FIELD(order), "absent"},
    {R"({"order":"2,3"})", FIELD(order), "absent"},
    {R"({"shots":[1,0,-4]})", FIELD(shots), "[1,0,-4]"},
    // keys are exact
    {R"({"In":"pop","START_MS":5,"inMotion":"pop"})", [](const Op& op) { return show(op.inMotion) + show(op.start_ms); },
     "absentabsent"},
    {R"({"in":"pop","out":"fade"})", [](const Op& op) { return show(op.inMotion) + show(op.outMotion); },
     "'pop''fade'"},
    {R"({"template":"price"})", FIELD(motionTemplate), "'price'"},
    // "tint" twice
    {R"({"tint":10})", [](const Op& op) { return show(op.tint) + show(op.tint_amount); }, "absent10"},
    {R"({"tint":"warm"})", [](const Op& op) { return show(op.tint) + show(op.tint_amount); }, "'warm'absent"},
    {R"({"tint":"10"})", [](const Op& op) { return show(op.tint) + show(op.tint_amount); }, "'10'10"},
    // op
    {R"({})", [](const Op& op) { return op.op; }, ""},
    {R"({"op":5})", [](const Op& op) { return op.op; }, ""},
    {R"({"op":" cut "})", [](const Op& op) { return op.op; }, " cut "},
};

TEST(EditCommandBriefOp, EachReaderTakesWhatItCan) {
    for (const ReaderCase& row : kReaderCases) {
        SCOPED_TRACE(row.json);
        EXPECT_EQ(row.field(readOp(row.json)), row.expected);
    }
}

TEST(EditCommandBriefOp, TextMapsDropUnreadableEntries) {
    Op op = readOp(R"({"values":{"title":"x","n":5,"bad":[1]},"images":[]})");
    ASSERT_TRUE(op.values);
    EXPECT_EQ(*op.values, (std::map<std::string, std::string>{{"n", "5"}, {"title", "x"}}));
    EXPECT_FALSE(op.images);
}

TEST(EditCommandBriefOp, PointsAreReadTwice) {
    Op op = readOp(R"({"points":[[0,1],{"at":"0.5","v":" 2 "},["1","3","easeIn"],{"t_ms":100,"value":4},
                                  {"x":1},"text",[0]]})");
    ASSERT_TRUE(op.points);
    EXPECT_EQ(*op.points, (std::vector<SpeedPointOp>{{0, 1}, {0.5, 2}, {1, 3}}));
    ASSERT_TRUE(op.key_points);
    EXPECT_EQ(*op.key_points,
              (std::vector<LookKeyPointOp>{{0, 1, std::nullopt}, {1, 3, "easeIn"}, {100, 4, std::nullopt}}));
    Op empty = readOp(R"({"points":[]})");
    EXPECT_EQ(empty.points, std::vector<SpeedPointOp>{});
    EXPECT_EQ(empty.key_points, std::vector<LookKeyPointOp>{});
}

TEST(EditCommandBriefOp, WordColoursNeedAWord) {
    Op op = readOp(R"({"word_colors":[{"word":"  ","color":"FF3B30"},["ราคา"],{"word":"ลด","hex":"00FF00"},
                                       {"color":"FFFFFF"},[3,"FFFFFF"],["ดี",5]]})");
    ASSERT_TRUE(op.word_colors);
    EXPECT_EQ(*op.word_colors, (std::vector<LookWordColourOp>{
                                   {"ราคา", std::nullopt}, {"ลด", "00FF00"}, {"ดี", std::nullopt}}));
}

TEST(EditCommandBriefResult, WholeAnswerFailures) {
    const char* failing[] = {
        "[]", "\"text\"", "not json", R"({"summary":3})", R"({"ops":{}})", R"({"ops":[null]})", R"({"ops":[{},3]})",
        R"({"unsupported":["a",1]})", R"({"unsupported":"a"})",
    };
    for (const char* text : failing) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Result::read(std::string_view(text)));
    }
    std::string deep(600, '[');
    deep += std::string(600, ']');
    EXPECT_FALSE(Result::read(std::string_view("{\"ops\":" + deep + "}")));
}

TEST(EditCommandBriefResult, FrameReadsWithNullsAsAbsent) {
    rediv::Result<Result> empty = Result::read(std::string_view("{}"));
    ASSERT_OK(empty);
    EXPECT_EQ(*empty, Result{});
    rediv::Result<Result> answer =
        Result::read(std::string_view(R"({"summary":null,"ops":[{}],"unsupported":["ฟอนต์ซับ"],"other":1})"));
    ASSERT_OK(answer);
    EXPECT_FALSE(answer->summary);
    ASSERT_TRUE(answer->ops);
    ASSERT_EQ(answer->ops->size(), 1u);
    EXPECT_EQ(answer->ops->front(), Op{});
    EXPECT_EQ(answer->unsupported, std::vector<std::string>{"ฟอนต์ซับ"});
}

TEST(EditCommandBriefShotNumber, NeverFails) {
    EXPECT_EQ(EditCommandBrief::ShotNumber::read(JSONValue()).value, -1);
    EXPECT_EQ(EditCommandBrief::ShotNumber::read(JSONValue(std::nan(""))).value, -1);
    EXPECT_EQ(EditCommandBrief::ShotNumber::read(JSONValue(-1e300)).value, -1);
    EXPECT_EQ(EditCommandBrief::ShotNumber::read(JSONValue("#")).value, -1);
    EXPECT_EQ(EditCommandBrief::ShotNumber::read(JSONValue("[12]")).value, 12);
    EXPECT_EQ(EditCommandBrief::LossyText::read(JSONValue(1e20)).value, "1e+20");
}

} // namespace
} // namespace rediv
