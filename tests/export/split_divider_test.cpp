#include "export/split_divider.h"

#include <gtest/gtest.h>

#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using FFmpegSplitDivider::Line;

OverlayItem divider(double widthPct, double start = 2, double duration = 3) {
    OverlayItem item;
    item.kind = OverlayKind::image;
    item.label = "เส้นแบ่งจอ";
    item.start = start;
    item.duration = duration;
    item.centerX = 0.5;
    item.centerY = 0.5;
    item.widthPct = widthPct;
    return item;
}

TimelineDocument splitDocument(double w, double h, double offsetX, double offsetY) {
    TimelineDocument doc;
    doc.renderSize = {w, h};
    TimelineTrack row;
    row.kind = TrackKind::overlayVideo;
    TimelineSegment s;
    s.timelineStart = 1;
    s.duration = 2;
    s.scale = 0.5;
    s.offsetX = offsetX;
    s.offsetY = offsetY;
    s.splitPrior = SplitPrior{};
    row.segments.push_back(s);
    doc.tracks.push_back(row);
    return doc;
}

TEST(SplitDivider, OverlayBoxesScaleToTheOutput) {
    TimelineDocument doc;
    doc.renderSize = {1920, 1080};
    doc.overlays = {divider(0.1)};
    EXPECT_EQ(FFmpegSplitDivider::lines(doc, 1280, 720), (std::vector<Line>{{2, 5, 636, 180, 8, 360}}));
    doc.overlays = {divider(0.5)};
    EXPECT_EQ(FFmpegSplitDivider::lines(doc, 1280, 720), (std::vector<Line>{{2, 5, 320, 359, 640, 3}}));
    doc.overlays.push_back(divider(0.1, 7, 0));
    EXPECT_EQ(FFmpegSplitDivider::lines(doc, 1280, 720).size(), 1u);
}

TEST(SplitDivider, SplitsWithoutAnOverlayGetACentredLine) {
    struct Row {
        double w, h, offsetX, offsetY;
        Line line;
    };
    const Row rows[] = {
        {1920, 1080, 0.25, 0, {1, 3, 954, 270, 12, 540}},
        {1920, 1080, 0, -0.25, {1, 3, 480, 538, 960, 4}},
        {1080, 1920, 0.25, 0, {1, 3, 537, 480, 6, 960}},
        {1080, 1920, 0, -0.25, {1, 3, 270, 956, 540, 8}},
    };
    for (const Row& row : rows) {
        const TimelineDocument doc = splitDocument(row.w, row.h, row.offsetX, row.offsetY);
        EXPECT_EQ(FFmpegSplitDivider::lines(doc, static_cast<int>(row.w), static_cast<int>(row.h)),
                  std::vector<Line>{row.line});
    }
    // threeUp never gets a line of its own.
    EXPECT_TRUE(FFmpegSplitDivider::lines(splitDocument(1920, 1080, 0, 0), 1920, 1080).empty());
}

TEST(SplitDivider, AnOverlayStartingWithinTwoHundredthsIsTheSplitsOwn) {
    TimelineDocument doc = splitDocument(1920, 1080, 0.25, 0);
    doc.overlays = {divider(0.1, 1.01, 2)};
    EXPECT_TRUE(FFmpegSplitDivider::hasDivider(doc.tracks[0].segments[0], doc));
    doc.overlays = {divider(0.1, 1.03, 2)};
    EXPECT_FALSE(FFmpegSplitDivider::hasDivider(doc.tracks[0].segments[0], doc));
    const auto [chains, out] = FFmpegSplitDivider::chains(doc, 1920, 1080, "in", "divided");
    EXPECT_EQ(out, "divided");
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0].substr(0, 4), "[in]");
    // The overlay's own line and the split's centred line, joined by ",".
    EXPECT_NE(chains[0].find("between(t,1.030000,3.030000)',drawbox=x=954:y=270:w=12:h=540:color=white@1:t=fill:"
                             "enable='between(t,1.000000,3.000000)'[divided]"),
              std::string::npos)
        << chains[0];
    const auto none = FFmpegSplitDivider::chains(TimelineDocument{}, 1920, 1080, "in", "divided");
    EXPECT_TRUE(none.first.empty());
    EXPECT_EQ(none.second, "in");
}

} // namespace
} // namespace rediv
