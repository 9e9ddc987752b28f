#include "cut/cut_captions.h"

#include <gtest/gtest.h>

#include "base/json_value.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

struct Remapped {
    std::size_t count = 0;
    JSONValue file;
};

// Re-times one clip's caption file through `segments`.
Remapped remapOne(const std::string& captions, const std::vector<CutEDL::Segment>& segments) {
    test::TempDir dir;
    test::writeFile(dir / "words/a.json", captions);
    auto count = CutCaptions::remap(segments, {{"a", dir / "words/a.json"}}, dir / "cut/words/final.json");
    EXPECT_TRUE(count.ok());
    return {count.ok() ? *count : 0, *parseJSON(test::readFile(dir / "cut/words/final.json"))};
}

const CutEDL::Segment kTenToTwenty{"a", 10, 20, 0, std::nullopt};

TEST(CutCaptions, GroupsWithoutTokensNeedTheirMiddleInside) {
    Remapped r = remapOne(R"({"groups": [{"text":"x","start":9.0,"end":10.5},{"text":"y","start":9.5,"end":11.0},
                                          {"text":"z","start":19.99,"end":25}]})",
                          {kTenToTwenty});
    EXPECT_EQ(r.count, 1u);
    EXPECT_EQ(r.file, *parseJSON(R"({"groups":[{"text":"y","start":0,"end":1}],"remapped_by":"rediv-proxycut",
                                      "time_base":"final_timeline_seconds"})"));
}

TEST(CutCaptions, TokensCutAtTheRangeAndCountThaiCharacters) {
    Remapped r = remapOne(R"({"groups": [{"text":"ก่อน สวัสดีครับ","start":9.0,"end":11.0,"tokens":[
        {"text":"ก่อน","start":9.0,"end":9.5},{"text":"สวัสดี","start":10.2,"end":10.6},
        {"text":"ครับ","start":10.6,"end":11.0}]}]})",
                          {kTenToTwenty});
    ASSERT_EQ(r.count, 1u);
    JSONValue group = r.file["groups"].asArray()[0];
    EXPECT_EQ(group["text"], JSONValue("สวัสดีครับ"));
    EXPECT_NEAR(group["start"].asNumber(), 0.0, 1e-9);
    auto tokens = group["tokens"].asArray();
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0]["char_start"], JSONValue(0));
    EXPECT_EQ(tokens[0]["char_end"], JSONValue(4)); // ส วั ส ดี
    EXPECT_EQ(tokens[1]["char_start"], JSONValue(4));
    EXPECT_EQ(tokens[1]["char_end"], JSONValue(7));
    EXPECT_NEAR(tokens[1]["start"].asNumber(), 0.6, 1e-9);
}

TEST(CutCaptions, TokensAreWrittenOnlyWhenTheyMakeTheText) {
    const std::string tokens = R"([{"text":"ab","start":10.5,"end":11},{"text":"cd","start":11,"end":12.015}])";
    Remapped same = remapOne(R"({"groups":[{"text":"abcd","start":10.5,"end":12,"tokens":)" + tokens + "}]}",
                             {{"a", 10, 12, 0, std::nullopt}});
    EXPECT_NE(same.file["groups"].asArray()[0].find("tokens"), nullptr);
    Remapped spaced = remapOne(R"({"groups":[{"text":"ab cd","start":10.5,"end":12,"tokens":)" + tokens + "}]}",
                               {{"a", 10, 12, 0, std::nullopt}});
    EXPECT_EQ(spaced.file["groups"].asArray()[0].find("tokens"), nullptr);
    Remapped late = remapOne(
        R"({"groups":[{"text":"abcd","start":10.5,"end":12,"tokens":[{"text":"ab","start":10.5,"end":11},{"text":"cd","start":11,"end":12.03}]}]})",
        {{"a", 10, 12, 0, std::nullopt}});
    EXPECT_EQ(late.file["groups"].asArray()[0]["text"], JSONValue("ab"));
}

TEST(CutCaptions, OverlapsAreRepairedAndSliversDropped) {
    Remapped r = remapOne(R"({"groups":[{"text":"one","start":11,"end":13,"tokens":[{"text":"one","start":11,"end":13}]},
                                         {"text":"two","start":12.5,"end":14},
                                         {"text":"three","start":14,"end":14.07}]})",
                          {kTenToTwenty});
    ASSERT_EQ(r.count, 2u);
    auto groups = r.file["groups"].asArray();
    EXPECT_NEAR(groups[0]["end"].asNumber(), 2.5, 1e-9);
    EXPECT_NEAR(groups[0]["tokens"].asArray()[0]["end"].asNumber(), 2.5, 1e-9);
    EXPECT_EQ(groups[1]["text"], JSONValue("two"));
}

TEST(CutCaptions, SpeedRampedRangesMapThroughTheirTimeMap) {
    Remapped r = remapOne(R"({"groups":[{"text":"x","start":12,"end":16}]})",
                          {{"a", 10, 20, 3, SegmentTimeMap::constant(5, 2)}});
    JSONValue group = r.file["groups"].asArray()[0];
    EXPECT_NEAR(group["start"].asNumber(), 4, 1e-9);
    EXPECT_NEAR(group["end"].asNumber(), 6, 1e-9);
}

TEST(CutCaptions, ReadingPerClipFiles) {
    struct Case {
        const char* name;
        const char* file;
        std::optional<std::pair<double, double>> first;
    };
    const Case cases[] = {
        {"MillisecondsByTheStartKey", R"({"groups":[{"start_ms":1500,"end_ms":2000}]})", std::pair{1.5, 2.0}},
        {"StartMsWithEndSeconds", R"({"groups":[{"start_ms":1500,"end":2.0}]})", std::nullopt},
        {"StartSecondsWithEndMs", R"({"groups":[{"start":1.5,"end_ms":2000}]})", std::pair{1.5, 2000.0}},
        {"CaptionsWhenGroupsIsNotObjects", R"({"groups":[1],"captions":[{"start":"1","end":"2"}]})",
         std::pair{1.0, 2.0}},
        {"Neither", R"({"words":[]})", std::nullopt},
        {"NotAnObject", "[]", std::nullopt},
        {"BrokenTokensAreDropped", R"({"groups":[{"start":1,"end":2,"tokens":[{"text":"a"}]}]})", std::pair{1.0, 2.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto groups = CutCaptions::groupsFromBytes(c.file);
        EXPECT_EQ(groups.has_value(), c.first.has_value());
        if (!groups || !c.first)
            continue;
        EXPECT_DOUBLE_EQ(groups->front().start, c.first->first);
        EXPECT_DOUBLE_EQ(groups->front().end, c.first->second);
        EXPECT_FALSE(groups->front().tokens.has_value());
    }
}

TEST(CutCaptions, NoReadableFilesWritesAnEmptyList) {
    test::TempDir dir;
    test::writeFile(dir / "bad.json", "{");
    auto count = CutCaptions::remap({kTenToTwenty}, {{"a", dir / "bad.json"}, {"b", dir / "none.json"}},
                                    dir / "out/final.json");
    ASSERT_OK(count);
    EXPECT_EQ(*count, 0u);
    EXPECT_FALSE(CutCaptions::isReadable(dir / "bad.json"));
    EXPECT_EQ(*parseJSON(test::readFile(dir / "out/final.json")),
              *parseJSON(R"({"groups":[],"remapped_by":"rediv-proxycut","time_base":"final_timeline_seconds"})"));
}

} // namespace
} // namespace rediv
