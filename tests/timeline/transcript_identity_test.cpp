#include "support/test_support.h"
#include "timeline/app_identity.h"
#include "timeline/transcript_document.h"

namespace rediv {
namespace {

Result<std::vector<TranscriptGroup>> loadText(const std::string& text) {
    test::TempDir dir;
    test::writeFile(dir / "final.json", text);
    return TranscriptDocument::load(dir / "final.json");
}

TEST(TranscriptDocument, GroupsWinOverCaptionsAndNullIsAbsent) {
    auto empty = loadText(R"({"groups":[],"captions":[{"text":"a"}]})");
    ASSERT_OK(empty);
    EXPECT_TRUE(empty->empty());
    auto captions = loadText(R"({"groups":null,"captions":[{"text":"a"}]})");
    ASSERT_OK(captions);
    EXPECT_EQ(captions->size(), 1u);
    auto none = loadText("{}");
    ASSERT_OK(none);
    EXPECT_TRUE(none->empty());
}

TEST(TranscriptDocument, TimesFallBackAndUntimedWordsShareTheSpan) {
    auto groups = loadText(R"({"captions":[
        {"text":"สวัสดี","timeline_start_ms":1500,"timeline_end_ms":4000},
        {"text":"a b c d","start":0,"end":4,"tokens":[
            {"text":"a","start":0,"end":1},{"text":"b","start":1,"end":2},{"text":"c","start":2},{"text":"d","start":3.5,"end":3.9}]},
        {"text":"x","start":1,"end":2,"tokens":[]}]})");
    ASSERT_OK(groups);
    ASSERT_EQ(groups->size(), 3u);
    const TranscriptGroup& whole = (*groups)[0];
    EXPECT_EQ(whole.startSeconds, 1.5);
    EXPECT_EQ(whole.endSeconds, 4);
    ASSERT_EQ(whole.tokens.size(), 1u);
    EXPECT_EQ(whole.tokens[0].text, "สวัสดี");
    EXPECT_TRUE(whole.tokens[0].timingIsEstimated);
    EXPECT_EQ(whole.tokens[0].end, 4);
    const auto& words = (*groups)[1].tokens;
    EXPECT_EQ(words[2].start, 2);
    EXPECT_EQ(words[2].end, 3);
    EXPECT_TRUE(words[2].timingIsEstimated);
    EXPECT_EQ(words[3].start, 3.5);
    EXPECT_FALSE(words[3].timingIsEstimated);
    EXPECT_TRUE((*groups)[2].tokens.empty());
}

TEST(TranscriptDocument, IdsAreStable) {
    EXPECT_EQ(transcriptID(3, 0xFFFF, 2).uuidString(), "00000003-FFFF-4000-8000-0000000007D0");
    EXPECT_EQ(transcriptID(3, 0, 2).uuidString(), "00000003-0000-4000-8000-0000000007D0");
    EXPECT_EQ(transcriptID(0, 0xFFFF, -4).uuidString(), "00000000-FFFF-4000-8000-000000000000");
    EXPECT_EQ(transcriptID(0, 0, 1e300).uuidString(), "00000000-0000-4000-8000-FFFFFFFFFFFF");
    const std::string text = R"({"captions":[{"text":"a","start":2,"end":3}]})";
    EXPECT_EQ(*loadText(text), *loadText(text));
}

TEST(TranscriptDocument, ShapeErrorsFailTheWholeLoad) {
    EXPECT_FALSE(loadText(R"({"captions":[{"text":"a"},{"start":1}]})").ok());
    EXPECT_FALSE(loadText(R"({"captions":[{"text":"a","start":"1"}]})").ok());
    EXPECT_FALSE(loadText("[1]").ok());
    EXPECT_FALSE(TranscriptDocument::load("/nonexistent/final.json").ok());
}

TEST(AppIdentity, SupportFolderPerPlatform) {
    EXPECT_EQ(AppIdentity::appSupport("/home/u"), std::filesystem::path("/home/u/AppData/Local/Dizezov/"));
    EXPECT_EQ(AppIdentity::appSupport("/home/u", HostPlatform::linux),
              std::filesystem::path("/home/u/.local/share/Dizezov/"));
    EXPECT_EQ(AppIdentity::appSupport("/home/u", HostPlatform::macOS),
              std::filesystem::path("/home/u/Library/Application Support/Dizezov/"));
}

TEST(AppIdentity, SupportEmailFollowsTheEnvironment) {
    {
        test::ScopedEnv unset("REDIV_SUPPORT_EMAIL", nullptr);
        EXPECT_EQ(AppIdentity::supportEmail(), AppIdentity::supportEmailAddress);
    }
    test::ScopedEnv empty("REDIV_SUPPORT_EMAIL", std::string());
    EXPECT_EQ(AppIdentity::supportEmail(), "");
}

} // namespace
} // namespace rediv
