#include "media/media_info.h"

#include "support/test_support.h"

namespace rediv {
namespace {

std::string stream(const std::string& members) { return R"({"streams":[{"width":1920,"height":1080)" + members + "}]}"; }

TEST(MediaInfo, ShownSizeFollowsTheRotation) {
    struct Case {
        const char* name;
        std::string json;
        std::optional<PixelSize> size;
    };
    const PixelSize wide{1920, 1080}, tall{1080, 1920};
    const Case cases[] = {
        {"NoRotation", stream(""), wide},
        {"RotateTagText", stream(R"(,"tags":{"rotate":"90"})"), tall},
        {"SideDataMinus90", stream(R"(,"side_data_list":[{"rotation":-90}])"), tall},
        {"SideData180", stream(R"(,"side_data_list":[{"rotation":180}])"), wide},
        {"FortyFiveIsAQuarter", stream(R"(,"tags":{"rotate":45})"), tall},
        {"OneThirtyFiveIsTwo", stream(R"(,"tags":{"rotate":135})"), wide},
        {"SideDataWinsOverTag", stream(R"(,"tags":{"rotate":"90"},"side_data_list":[{"rotation":0}])"), wide},
        {"LastSideDataWins", stream(R"(,"side_data_list":[{"rotation":0},{"x":1},{"rotation":270}])"), tall},
        {"StringSideDataIgnored", stream(R"(,"side_data_list":[{"rotation":"90"}])"), wide},
        {"HugeRotationIsNone", stream(R"(,"tags":{"rotate":1e300})"), wide},
        {"ZeroWidth", R"({"streams":[{"width":0,"height":1080}]})", std::nullopt},
        {"NoStreams", R"({"streams":[]})", std::nullopt},
        {"NotJson", "width=1920", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MediaInfo::parseShownSize(c.json), c.size);
    }
}

TEST(MediaInfo, FrameRateTakesTheFirstUsableField) {
    EXPECT_EQ(MediaInfo::frameRate("0/0,30/1\n"), 30);
    EXPECT_NEAR(*MediaInfo::frameRate("30000/1001,30000/1001"), 29.97002997, 1e-8);
    EXPECT_EQ(MediaInfo::frameRate("25"), 25);
    EXPECT_EQ(MediaInfo::frameRate("0/0,0/0"), std::nullopt);
    EXPECT_EQ(MediaInfo::frameRate(""), std::nullopt);
    EXPECT_EQ(MediaInfo::frameRate("x/y,24/1"), 24);
}

} // namespace
} // namespace rediv
