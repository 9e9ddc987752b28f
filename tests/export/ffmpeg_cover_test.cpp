#include "export/ffmpeg_cover.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rediv {
namespace {

using FFmpegCover::ConcatEntry;

TEST(FFmpegCover, ReadsOnlyStrictConcatLists) {
    struct Row {
        const char* name;
        std::string text;
        std::optional<std::vector<ConcatEntry>> entries;
    };
    const std::vector<Row> rows = {
        {"TwoEntries",
         "ffconcat version 1.0\nfile '/t/a.png'\nduration 2\nfile '/t/b.png'\nduration 2.5\nfile '/t/b.png'\n",
         std::vector<ConcatEntry>{{"/t/a.png", 2000000}, {"/t/b.png", 2500000}}},
        {"RelativeJoinedToBase", "ffconcat version 1.0\nfile 'a.png'\nduration 0.04\nfile 'a.png'\n",
         std::vector<ConcatEntry>{{"/base/a.png", 40000}}},
        {"QuoteEscaped", "ffconcat version 1.0\nfile '/t/it'\\''s.png'\nduration 1\nfile '/t/it'\\''s.png'\n",
         std::vector<ConcatEntry>{{"/t/it's.png", 1000000}}},
        {"EndsWithDuration", "ffconcat version 1.0\nfile '/t/a.png'\nduration 2\n", std::nullopt},
        {"ClosingFileDiffers", "ffconcat version 1.0\nfile '/t/a.png'\nduration 2\nfile '/t/b.png'\n", std::nullopt},
        {"SevenFractionDigits", "ffconcat version 1.0\nfile '/t/a.png'\nduration 0.0400000\nfile '/t/a.png'\n",
         std::nullopt},
        {"Unquoted", "ffconcat version 1.0\nfile /t/a.png\nduration 1\nfile /t/a.png\n", std::nullopt},
        {"NoHeader", "file '/t/a.png'\nduration 1\nfile '/t/a.png'\n", std::nullopt},
        {"BeyondSixtyFourBits",
         "ffconcat version 1.0\nfile '/t/a.png'\nduration 99999999999999999999\nfile '/t/a.png'\n", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FFmpegCover::ffconcatEntries(row.text, "/base"), row.entries);
    }
}

TEST(FFmpegCover, HeldKeepsAPictureTenSecondsPastTheMoment) {
    test::TempDir dir;
    const std::string list = FFmpegCover::held("/titles/T.PNG", 3.5, dir.path());
    ASSERT_NE(list, "/titles/T.PNG");
    EXPECT_EQ(test::readFile(list),
              "ffconcat version 1.0\nfile '/titles/T.PNG'\nduration 13.500000\nfile '/titles/T.PNG'\n");
    EXPECT_EQ(FFmpegCover::held("/titles/t.ffconcat", 3.5, dir.path()), "/titles/t.ffconcat");
    EXPECT_EQ(FFmpegCover::held("/titles/a\nb.png", 3.5, dir.path()), "/titles/a\nb.png");
    EXPECT_EQ(FFmpegCover::held("/titles/t.png", std::nan(""), dir.path()), "/titles/t.png");
}

TEST(FFmpegCover, AroundKeepsTheWindowAtItsOwnTimes) {
    test::TempDir dir;
    std::string text = "ffconcat version 1.0\n";
    for (int i = 0; i < 1000; ++i)
        text += "file '/t/" + std::to_string(i) + ".png'\nduration 0.040000\n";
    text += "file '/t/999.png'\n";
    const std::string list = (dir / "titles.ffconcat").string();
    test::writeFile(list, text);

    const std::string cut = FFmpegCover::around(list, 20.0, std::nullopt, dir.path());
    ASSERT_NE(cut, list);
    const auto entries = FFmpegCover::ffconcatEntries(test::readFile(cut), dir.path());
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->front(), (ConcatEntry{"/t/474.png", 19000000}));
    EXPECT_EQ(entries->back().file, "/t/525.png");
    EXPECT_EQ(entries->size(), 52u);
    EXPECT_EQ((*entries)[1].micros, 40000);

    EXPECT_EQ(FFmpegCover::around(list, 0.5, std::nullopt, dir.path()), list);
    EXPECT_EQ(FFmpegCover::around(list, std::numeric_limits<double>::infinity(), std::nullopt, dir.path()), list);
    EXPECT_EQ(FFmpegCover::around("/t/a.png", 20.0, std::nullopt, dir.path()), "/t/a.png");
}

TEST(FFmpegCover, FillCoversThenCrops) {
    EXPECT_EQ(FFmpegCover::fill(1080, 1920),
              "format=rgba,premultiply=inplace=1,scale=1080:1920:force_original_aspect_ratio=increase:flags=lanczos,"
              "crop=1080:1920,setsar=1,format=rgb24");
}

TEST(FFmpegCover, EmbedsOnlyIntoMP4) {
    test::TempDir dir;
    test::writeFile(dir / "out.mov", "video");
    // No FFmpeg is asked for a MOV: the program named here does not exist.
    EXPECT_FALSE(FFmpegCover::embed(dir / "c.jpg", dir / "out.mov", "/nonexistent/ffmpeg"));
    EXPECT_EQ(test::readFile(dir / "out.mov"), "video");
}

} // namespace
} // namespace rediv
