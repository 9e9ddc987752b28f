#include "cut/title_frames.h"

#include <thread>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

using namespace std::chrono_literals;

TEST(TitleFramesMailbox, ParsesOnlyTitlesAnswers) {
    struct Case {
        const char* line;
        std::optional<TitleFramesAnswer> answer;
    };
    const Case cases[] = {
        {R"({"type":"titles"})", TitleFramesAnswer{}},
        {R"({"type":"titles","list":"/a.ffconcat","groups":"/g.json","appPaints":true,"x":1})",
         TitleFramesAnswer{"/a.ffconcat", "/g.json", true}},
        {R"({"type":"titles","list":"","groups":5,"appPaints":"true"})", TitleFramesAnswer{}},
        {R"(  {"type":"titles"})", std::nullopt},
        {R"({"type":"title"})", std::nullopt},
        {R"({"type":"titles")", std::nullopt},
        {"stop", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TitleFramesMailbox::parse(c.line), c.answer) << c.line;
    EXPECT_TRUE(TitleFramesAnswer{}.isEmpty());
}

TEST(TitleFramesMailbox, WaitSeesTheLatestAnswerAndTimesOut) {
    std::chrono::steady_clock::time_point now{};
    int sleeps = 0;
    TitleFramesMailbox mailbox([&] { return now; },
                               [&](std::chrono::milliseconds span, std::stop_token) { now += span, ++sleeps; });
    EXPECT_EQ(mailbox.wait(0), std::nullopt);
    EXPECT_EQ(sleeps, 0);
    EXPECT_EQ(mailbox.wait(1), std::nullopt);
    EXPECT_EQ(sleeps, 5);
    mailbox.deliver({"/one", std::nullopt, false});
    mailbox.deliver({"/two", std::nullopt, false});
    EXPECT_EQ(mailbox.wait(1)->list, "/two");
    EXPECT_EQ(mailbox.wait(1)->list, "/two"); // left stored
    mailbox.clear();
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(mailbox.wait(900, stop.get_token()), std::nullopt);
}

TEST(TitleFramesMailbox, RealWaitEndsOnStop) {
    TitleFramesMailbox mailbox;
    std::stop_source stop;
    std::jthread stopper([&] {
        std::this_thread::sleep_for(50ms);
        stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(mailbox.wait(900, stop.get_token()), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);
}

TEST(TitleFramesRequest, LineRoundsAndNamesTheFeatures) {
    TitleFramesRequest request{"/p", 1080, 1920, 29.97002997, 12.3456, 4};
    EXPECT_EQ(*writeJSON(request.line()),
              R"({"accepts":["title_groups","app_paints"],"count":4,"duration":12.346,"fps":29.97,"height":1920,)"
              R"("projectDir":"/p","timeoutS":900,"type":"titles.request","width":1080})");
}

TEST(FinalTitles, FromAnAnswer) {
    test::TempDir dir;
    test::writeFile(dir / "t.ffconcat", "ffconcat version 1.0\n");
    const std::string layer = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    test::writeFile(dir / "good.json", R"([{"under":")" + layer + R"(","list":")" + (dir / "t.ffconcat").string() + "\"}]");
    test::writeFile(dir / "bad.json", R"([{"list":")" + (dir / "t.ffconcat").string() + "\"}]");

    auto none = HeadlessAICut::FinalTitles::from(std::nullopt);
    ASSERT_OK(none);
    EXPECT_FALSE(none->drawn());
    auto layersOnly = HeadlessAICut::FinalTitles::from(
        TitleFramesAnswer{(dir / "missing.ffconcat").string(), (dir / "good.json").string(), true});
    ASSERT_OK(layersOnly);
    EXPECT_EQ(layersOnly->list, std::nullopt);
    EXPECT_EQ(layersOnly->layers,
              (std::vector<FFmpegExport::TitleLayer>{{*UUID::parse(layer), (dir / "t.ffconcat").string()}}));
    EXPECT_TRUE(layersOnly->appPaints && layersOnly->drawn());
    EXPECT_FALSE(HeadlessAICut::FinalTitles::from(TitleFramesAnswer{std::nullopt, (dir / "bad.json").string(), false}));
}

} // namespace
} // namespace rediv
