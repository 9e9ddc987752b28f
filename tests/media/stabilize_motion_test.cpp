#include "media/stabilize_motion.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace rediv {
namespace {

using StabilizePath::Shift;

TEST(StabilizeFFmpeg, FrameTimeReadsOnlyPlainNumbers) {
    struct Case {
        const char* line;
        std::optional<double> time;
    };
    const Case cases[] = {
        {"[Parsed_showinfo_1 @ 0x5] n:   3 pts:  12 pts_time:0.48 duration:1", 0.48},
        {"[Parsed_showinfo_1 @ 0x5] n:0 pts_time:12", 12.0},
        {"frame=  10 fps=0.0 q=-0.0 size=N/A\r[Parsed_showinfo_1 @ 0x5] n:9 pts_time:0.3", 0.3},
        {"[Parsed_showinfo_1 @ 0x5] n:0 pts:12", std::nullopt},
        {"[Parsed_showinfo_1 @ 0x5] pts_time: 0.48", std::nullopt},
        {"[Parsed_showinfo_1 @ 0x5] pts_time:NOPTS", std::nullopt},
        {"[Parsed_showinfo_1 @ 0x5] pts_time:inf", std::nullopt},
        {"[Parsed_showinfo_1 @ 0x5] pts_time:nan", std::nullopt},
        {"[Parsed_showinfo_1 @ 0x5] pts_time:0x1p3", std::nullopt},
        {"[Parsed_showinfo_1 @ 0x5] pts_time:1e999", std::nullopt},
        {"[vidstabdetect @ 0x5] pts_time:0.48", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(StabilizeFFmpeg::frameTime(c.line), c.time);
    }
}

TEST(StabilizeFFmpeg, MotionsGiveOneShiftPerFrameLine) {
    const std::string trf = "VID.STAB 1\n"
                            "# comment Frame\n"
                            "Frame 1 (List 2 [(LM 3 -1 100 60 32 0.45 0.1),(LM 5 0 140 60 32 0.51 0.1)])\n"
                            "Frame 2 (List 0 [])\n"
                            " Frame 3 (List 1 [(LM 9 9 1 1 1 1 1)])\n"
                            "frame 4 (List 1 [(LM 9 9 1 1 1 1 1)])\n"
                            "Frame 5 (List 3 [(LM 3.5 1 1),(LM 7 2 1),(LM +1 -4 1)])\n"
                            "Frame 6 (List 1 [(LM 121 0 1)])\n"
                            "Frame 7 (List 1 [(LM 120 0 1)])\n";
    const std::vector<Shift> shifts = StabilizeFFmpeg::motions(trf, 480, 270, 4, 4);
    // Median of (3, 5) is the upper 5, of (-1, 0) the upper 0; 3.5 is no
    // integer; a median beyond a quarter of the width is no motion.
    EXPECT_EQ(shifts, (std::vector<Shift>{{20, 0}, {0, 0}, {28, 8}, {0, 0}, {480, 0}}));
}

TEST(StabilizeFFmpeg, MotionsReadEveryLineBreak) {
    const std::string lf = "Frame 1 (List 1 [(LM 2 1 1)])\nFrame 2 (List 1 [(LM 4 -2 1)])\n";
    std::string crlf = "Frame 1 (List 1 [(LM 2 1 1)])\r\nFrame 2 (List 1 [(LM 4 -2 1)])\r\n";
    std::string separator = "Frame 1 (List 1 [(LM 2 1 1)])\xE2\x80\xA8" "Frame 2 (List 1 [(LM 4 -2 1)])";
    const auto expected = StabilizeFFmpeg::motions(lf, 480, 270, 1, 1);
    EXPECT_EQ(expected.size(), 2u);
    EXPECT_EQ(StabilizeFFmpeg::motions(crlf, 480, 270, 1, 1), expected);
    EXPECT_EQ(StabilizeFFmpeg::motions(separator, 480, 270, 1, 1), expected);
}

TEST(StabilizeFFmpeg, MotionsOfGarbageStayLinear) {
    std::string hostile(2'000'000, '(');
    hostile.insert(0, "Frame ");
    for (std::size_t i = 6; i + 4 < hostile.size(); i += 4)
        hostile.replace(i, 4, "(LM ");
    EXPECT_EQ(StabilizeFFmpeg::motions(hostile, 480, 270, 1, 1), std::vector<Shift>{Shift{}});
    EXPECT_FALSE(StabilizeFFmpeg::frameTime(std::string(1'000'000, 'p') + "Parsed_showinfo pts_time:"));
}

TEST(StabilizeFFmpeg, MedianTakesTheUpperMiddle) {
    EXPECT_EQ(StabilizeFFmpeg::median({5}), 5);
    EXPECT_EQ(StabilizeFFmpeg::median({1, 9}), 9);
    EXPECT_EQ(StabilizeFFmpeg::median({7, -2, 3}), 3);
    EXPECT_EQ(StabilizeFFmpeg::median({3, 1, 4, 2}), 3);
}

TEST(StabilizeFFmpeg, WindowIsTheLargestEvenFit) {
    struct Case {
        long width, height;
        double zoom;
        StabilizeFFmpeg::Window window;
    };
    const Case cases[] = {{1920, 1080, 1.10, {1744, 980}}, {1920, 1080, 1.05, {1828, 1028}},
                          {1920, 1080, 1.15, {1668, 938}}, {1, 1, 1.05, {2, 2}}};
    for (const Case& c : cases)
        EXPECT_EQ(StabilizeFFmpeg::window(c.width, c.height, c.zoom), c.window);
}

TEST(StabilizeFFmpeg, CommandsCentreAndClampTheWindow) {
    const std::string text = StabilizeFFmpeg::commands({{0, 0}, {3.5, -60}, {1, 1}}, {0.0, 0.0333667}, 1920, 1080,
                                                       {1744, 980});
    EXPECT_EQ(text, "0.0000 crop x 88.00, crop y 50.00;\n0.0167 crop x 91.50, crop y 0.00;\n");
    EXPECT_EQ(StabilizeFFmpeg::commands({{NAN, 1e9}}, {0.0}, 1920, 1080, {1744, 980}),
              "0.0000 crop x 0.00, crop y 100.00;\n");
    EXPECT_EQ(StabilizeFFmpeg::commands({}, {0.0}, 1920, 1080, {1744, 980}), "");
}

TEST(TimeList, HandsOverWhatWasAppended) {
    TimeList list;
    list.append(0.5);
    list.append(0.25);
    EXPECT_EQ(list.all(), (std::vector<double>{0.5, 0.25}));
}

} // namespace
} // namespace rediv
