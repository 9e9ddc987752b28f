#include "media/frame_grab.h"

#include "support/test_support.h"

namespace rediv {
namespace {

using namespace FrameGrab;

// An output path that names the input (directly, through "." or a link) is
// refused before the stale output is removed: the source stays whole.
TEST(FrameGrab, NeverRemovesTheSourceWhenTheOutputNamesIt) {
    test::TempDir dir;
    test::writeFile(dir / "pic.jpg", "source bytes");
    std::filesystem::create_symlink(dir / "pic.jpg", dir / "link.jpg");
    const std::filesystem::path source = dir / "pic.jpg";
    const std::filesystem::path link = dir / "link.jpg";
    const std::filesystem::path dotted = dir.path() / "." / "pic.jpg";
    EXPECT_FALSE(jpeg(source, source, 100, 0.8));
    EXPECT_FALSE(jpeg(source, dotted, 100, 0.8));
    EXPECT_TRUE(stills(source, {0.0}, StillSpec{}, [&](double) { return link; }).empty());
    EXPECT_FALSE(sheet({{source, "a"}}, SheetLayout{}, dotted));
    EXPECT_EQ(test::readFile(source), "source bytes");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

TEST(FrameGrab, QualityAndScaleTexts) {
    struct Case {
        double quality;
        const char* text;
    };
    const Case cases[] = {{1.0, "2"}, {0.95, "2"}, {0.9, "2"}, {0.85, "3"}, {0.8, "4"}, {0.75, "5"},
                          {0.7, "6"}, {0.5, "10"}, {0.0, "20"}, {-1.0, "31"}, {2.0, "2"}, {-5, "31"}};
    for (const Case& c : cases)
        EXPECT_EQ(ffmpegQuality(c.quality), c.text) << c.quality;
    EXPECT_EQ(fitScale(640),
              "scale='min(640,iw)':'min(640,ih)':force_original_aspect_ratio=decrease:force_divisible_by=2");
}

TEST(FrameGrab, SeekTextsLeaveOutTheStart) {
    EXPECT_EQ(seekArguments(1.5), (std::vector<std::string>{"-ss", "1.500"}));
    EXPECT_EQ(seekArguments(-2), (std::vector<std::string>{"-ss", "-2.000"}));
    EXPECT_TRUE(seekArguments(0.0004).empty());
    EXPECT_TRUE(seekArguments(-0.0004).empty());
}

TEST(FrameGrab, LabelEscaping) {
    EXPECT_EQ(filterEscape("it's 10:30, 50%"), "it\xE2\x80\x99s 10\\:30, 50\\\\%");
    EXPECT_EQ(filterEscape("a\\b"), "a\\\\\\\\b");
    EXPECT_EQ(filterEscape("ฉากที่ 1 [ใหม่]; ต่อ"), "ฉากที่ 1 [ใหม่]; ต่อ");
    EXPECT_EQ(fontClause(std::nullopt), "");
    EXPECT_EQ(fontClause(std::filesystem::path("C:\\Fonts\\it's.ttf")), ":fontfile='C\\:/Fonts/it'\\''s.ttf'");
}

TEST(FrameGrab, SheetGeometry) {
    EXPECT_EQ(SheetLayout(4).size(1), (SheetLayout::Size{910, 338}));
    EXPECT_EQ(SheetLayout(2).size(2), (SheetLayout::Size{458, 338}));
    EXPECT_EQ(SheetLayout(3).size(4), (SheetLayout::Size{684, 670}));

    auto graphOf = [](std::size_t count, std::int64_t columns) {
        std::vector<SheetItem> items(count, SheetItem{"a.jpg", "0:01"});
        std::vector<std::string> args = sheetArguments(items, SheetLayout(columns), "out.jpg", std::nullopt);
        auto at = std::find(args.begin(), args.end(), "-filter_complex");
        return at == args.end() ? std::string() : *(at + 1);
    };
    EXPECT_TRUE(graphOf(1, 4).ends_with("[c0]pad=910:338:6:6:black[out]")) << graphOf(1, 4);
    EXPECT_TRUE(graphOf(2, 2).ends_with("[c0][c1]xstack=inputs=2:layout=6_6|232_6:fill=black,pad=458:338:0:0:black[out]"));
    EXPECT_NE(graphOf(4, 3).find("layout=6_6|232_6|458_6|6_338:"), std::string::npos);
    std::string first = graphOf(1, 1);
    EXPECT_TRUE(first.starts_with("[0:v]scale=220:300:force_original_aspect_ratio=decrease,pad=220:326:(ow-iw)/2:26+"
                                  "(300-ih)/2:black,drawbox=x=0:y=0:w=220:h=26:color=0x2E2E2E:t=fill,drawtext=text="
                                  "'0\\:01':fontsize=14:fontcolor=white:x=6:y=5[c0];"))
        << first;

    std::vector<std::string> args = sheetArguments({{"a.jpg", "x"}}, SheetLayout(1), "out.jpg", std::nullopt);
    EXPECT_EQ(std::vector<std::string>(args.end() - 7, args.end()),
              (std::vector<std::string>{"-map", "[out]", "-frames:v", "1", "-q:v", "4", "out.jpg"}));
}

TEST(FrameGrab, LabelFontPrefersTheShippedFolder) {
    EXPECT_EQ(labelFont(std::filesystem::path("/fonts")),
              std::filesystem::path("/fonts/IBM Plex Sans Thai/IBMPlexSansThai-Bold.ttf"));
    // Without a shipped folder a Thai-capable system font is used.
    std::optional<std::filesystem::path> system = labelFont(std::nullopt);
    ASSERT_TRUE(system);
    EXPECT_NE(system->string().find("tlwg"), std::string::npos);
}

} // namespace
} // namespace rediv
