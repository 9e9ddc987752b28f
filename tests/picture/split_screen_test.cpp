#include <algorithm>
#include <random>
#include <tuple>

#include "picture_fixture.h"
#include "support/test_support.h"
#include "timeline/document_builders.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::keyframe;

struct Layout {
    TimelineDocument document;
    UUID insert;
};

// A 10 s main shot with its own geometry and an insert from 2 s to 5 s.
Layout mainWithInsert() {
    TimelineSegment main = test::makeShot("file:///main.mp4", 0, 10);
    main.scale = 1.2;
    main.offsetX = 0.1;
    main.keyframes = {keyframe(KeyframeProperty::offsetY, 3, 0.2), keyframe(KeyframeProperty::rotation, 1, 5)};
    Layout layout{test::shotsDocument({main}), {}};
    TimelineSegment insert = test::makeSegment(3, 2, "file:///insert.mp4");
    insert.keyframes = {keyframe(KeyframeProperty::scale, 0.5, 1.1)};
    layout.insert = insert.id;
    test::addRow(layout.document, TrackKind::overlayVideo, {insert});
    return layout;
}

const TimelineSegment& segmentOf(const TimelineDocument& d, const UUID& id) {
    const SegmentLocation at = *d.segment(id);
    return d.tracks[at.trackIndex].segments[at.segmentIndex];
}

TEST(SplitScreen, SideBySideCutsTheMainTrackAtTheInsert) {
    Layout l = mainWithInsert();
    const TimelineSegment insertBefore = segmentOf(l.document, l.insert);
    EXPECT_EQ(l.document.applySplitLayout(SplitLayout::sideBySide, l.insert, "file:///divider.png"), "แบ่งจอ ซ้าย-ขวา");
    const auto& main = l.document.tracks[0].segments;
    ASSERT_EQ(main.size(), 3u);
    EXPECT_DOUBLE_EQ(main[1].timelineStart, 2);
    EXPECT_DOUBLE_EQ(main[1].duration, 3);
    EXPECT_FALSE(main[0].splitPrior);
    EXPECT_FALSE(main[2].splitPrior);
    EXPECT_EQ(main[0].scale, 1.2);
    EXPECT_EQ(main[1].scale, 0.5);
    EXPECT_EQ(main[1].offsetX, -0.25);
    ASSERT_TRUE(main[1].splitPrior);
    EXPECT_EQ(main[1].splitPrior->scale, 1.2);
    EXPECT_EQ(main[1].splitPrior->offsetX, 0.1);
    EXPECT_EQ(main[1].splitPrior->insertID, l.insert);
    // Only rotation keyframes stay on the shot; the position ones went into the prior.
    EXPECT_FALSE(main[1].keyframes.empty());
    EXPECT_TRUE(std::none_of(main[1].keyframes.begin(), main[1].keyframes.end(), SplitPrior::isPositionKeyframe));
    EXPECT_FALSE(main[1].splitPrior->keyframes.empty());
    EXPECT_TRUE(std::all_of(main[1].splitPrior->keyframes.begin(), main[1].splitPrior->keyframes.end(),
                            SplitPrior::isPositionKeyframe));

    const TimelineSegment& insert = segmentOf(l.document, l.insert);
    EXPECT_EQ(insert.scale, 0.5);
    EXPECT_EQ(insert.offsetX, 0.25);
    EXPECT_TRUE(insert.keyframes.empty());
    EXPECT_EQ(insert.splitPrior->keyframes, insertBefore.keyframes);

    ASSERT_EQ(l.document.overlays.size(), 1u);
    const OverlayItem& divider = l.document.overlays[0];
    EXPECT_EQ(divider.label, "เส้นแบ่งจอ");
    EXPECT_EQ(divider.start, 2);
    EXPECT_EQ(divider.duration, 3);
    EXPECT_DOUBLE_EQ(divider.widthPct, 65.0 / 1080);
    EXPECT_EQ(insert.splitPrior->dividerID, divider.id);
    EXPECT_TRUE(l.document.hasSplitLayout(l.insert));
    test::expectInvariants(l.document);
}

TEST(SplitScreen, ReLayoutKeepsTheFirstPriorsAndClearingRestoresThem) {
    Layout l = mainWithInsert();
    ASSERT_TRUE(l.document.applySplitLayout(SplitLayout::sideBySide, l.insert, "file:///divider.png"));
    EXPECT_EQ(l.document.applySplitLayout(SplitLayout::topBottom, l.insert, std::nullopt), "แบ่งจอ บน-ล่าง");
    const auto& main = l.document.tracks[0].segments;
    EXPECT_EQ(main[1].offsetY, 0.25);
    EXPECT_EQ(main[1].splitPrior->scale, 1.2);
    // Without a new divider the old one is still removed.
    EXPECT_TRUE(l.document.overlays.empty());

    EXPECT_EQ(l.document.clearSplitLayout(l.insert), "เลิกแบ่งจอ");
    EXPECT_FALSE(main[1].splitPrior);
    EXPECT_EQ(main[1].scale, 1.2);
    EXPECT_EQ(main[1].offsetX, 0.1);
    EXPECT_TRUE(std::is_sorted(main[1].keyframes.begin(), main[1].keyframes.end(),
                               [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; }));
    EXPECT_TRUE(std::any_of(main[1].keyframes.begin(), main[1].keyframes.end(), SplitPrior::isPositionKeyframe));
    const TimelineSegment& insert = segmentOf(l.document, l.insert);
    EXPECT_FALSE(insert.splitPrior);
    EXPECT_EQ(insert.keyframes.size(), 1u);
    EXPECT_FALSE(l.document.hasSplitLayout(l.insert));
    const TimelineDocument cleared = l.document;
    EXPECT_FALSE(l.document.clearSplitLayout(l.insert));
    EXPECT_EQ(l.document, cleared);
    test::expectInvariants(l.document);
}

TEST(SplitScreen, RefusalsChangeNothing) {
    Layout l = mainWithInsert();
    // A second overlay clip covering 40 % of the insert is not a third cell.
    const std::size_t other = test::addRow(l.document, TrackKind::overlayVideo, {test::makeSegment(1.2, 3.8)});
    const TimelineDocument before = l.document;
    EXPECT_FALSE(l.document.applySplitLayout(SplitLayout::threeUp, l.insert, std::nullopt));
    EXPECT_FALSE(l.document.applySplitLayout(SplitLayout::sideBySide, UUID::random(), std::nullopt));
    EXPECT_FALSE(l.document.applySplitLayout(SplitLayout::sideBySide, test::segmentID(l.document, 0, 0), std::nullopt));
    EXPECT_FALSE(l.document.clearSplitLayout(l.insert));
    EXPECT_EQ(l.document, before);

    // Half of it is enough; three-up never gets a divider.
    l.document.tracks[other].segments[0].duration = 1.5;
    l.document.tracks[other].segments[0].timelineStart = 3.5;
    EXPECT_EQ(l.document.applySplitLayout(SplitLayout::threeUp, l.insert, "file:///divider.png"), "แบ่งจอ 3 ช่อง");
    EXPECT_EQ(l.document.tracks[other].segments[0].offsetX, 1.0 / 3);
    EXPECT_TRUE(l.document.overlays.empty());
}

TEST(SplitScreen, NoMainShotInsideLeavesTheMainTrackUncut) {
    Layout l = mainWithInsert();
    l.document.tracks[0].segments[0].state = SegmentState::ignored;
    const TimelineDocument before = l.document;
    EXPECT_FALSE(l.document.applySplitLayout(SplitLayout::sideBySide, l.insert, std::nullopt));
    EXPECT_EQ(l.document, before);
}

TEST(SplitScreen, LegacyPriorsAreRestoredByTime) {
    Layout l = mainWithInsert();
    const std::set<UUID> main{l.document.tracks[0].id};
    (void)l.document.split(2, main);
    (void)l.document.split(5, main);
    SplitPrior legacy;
    legacy.scale = 1.3;
    l.document.tracks[0].segments[1].splitPrior = legacy;
    l.document.tracks[0].segments[1].scale = 0.5;
    EXPECT_TRUE(l.document.hasSplitLayout(l.insert));
    EXPECT_EQ(l.document.clearSplitLayout(l.insert), "เลิกแบ่งจอ");
    EXPECT_EQ(l.document.tracks[0].segments[1].scale, 1.3);
    EXPECT_FALSE(l.document.tracks[0].segments[1].splitPrior);
}

TEST(SplitLayouts, Dividers) {
    const auto side = *SplitLayouts::divider(SplitLayout::sideBySide, 1080, 1920);
    EXPECT_EQ(side.width, 65);
    EXPECT_EQ(side.height, 960);
    EXPECT_EQ(side.line, 6);
    EXPECT_DOUBLE_EQ(side.widthPct, 65.0 / 1080);
    const auto stacked = *SplitLayouts::divider(SplitLayout::topBottom, 1080, 1920);
    EXPECT_EQ(stacked.width, 540);
    EXPECT_EQ(stacked.height, 8);
    EXPECT_EQ(stacked.line, 8);
    EXPECT_EQ(stacked.widthPct, 0.5);
    EXPECT_FALSE(SplitLayouts::divider(SplitLayout::threeUp, 1080, 1920));
    for (double size : {0.0, -5.0, std::nan(""), 1e300}) {
        const auto d = *SplitLayouts::divider(SplitLayout::sideBySide, size, size);
        EXPECT_GE(d.line, 4);
        EXPECT_GE(d.width, 0);
        EXPECT_TRUE(d.widthPct >= 0 && d.widthPct <= 1) << size;
    }
    for (SplitLayout layout : SplitLayouts::allCases())
        EXPECT_EQ(SplitLayouts::fromRaw(SplitLayouts::rawValue(layout)), layout);
}

// Apply a layout, re-apply another, clear: every shot's geometry and position
// keyframes come back as they were after the layout's own cuts.
TEST(SplitScreen, LayoutsUndoExactly) {
    std::mt19937 random(121);
    std::uniform_real_distribution<double> unit(0, 1);
    const SplitLayout twoCell[] = {SplitLayout::sideBySide, SplitLayout::topBottom};
    for (int round = 0; round < 30; ++round) {
        std::vector<TimelineSegment> shots;
        for (int i = 0; i < 4; ++i) {
            TimelineSegment shot = test::makeShot("file:///m.mp4", i * 3, 1 + unit(random) * 3);
            shot.scale = 0.8 + unit(random);
            shot.offsetX = unit(random) - 0.5;
            shot.offsetY = unit(random) - 0.5;
            for (int k = 0; k < 3; ++k) {
                const auto property = kAllKeyframeProperties[random() % kAllKeyframeProperties.size()];
                shot.keyframes.push_back(keyframe(property, unit(random) * shot.duration, unit(random)));
            }
            shots.push_back(shot);
        }
        TimelineDocument d = test::shotsDocument(shots);
        const double length = d.duration();
        const double start = unit(random) * length * 0.6;
        TimelineSegment insert = test::makeSegment(0.5 + unit(random) * (length - start - 0.5), start, "file:///i.mp4");
        insert.offsetX = 0.3;
        const UUID insertID = insert.id;
        test::addRow(d, TrackKind::overlayVideo, {insert});

        TimelineDocument cut = d;
        const std::set<UUID> main{d.tracks[0].id};
        (void)cut.split(insert.timelineStart, main);
        (void)cut.split(insert.timelineEnd(), main);

        const SplitLayout first = twoCell[random() % 2];
        ASSERT_TRUE(d.applySplitLayout(first, insertID, "file:///divider.png"));
        ASSERT_TRUE(d.applySplitLayout(twoCell[random() % 2], insertID, std::nullopt));
        ASSERT_TRUE(d.clearSplitLayout(insertID));
        ASSERT_EQ(d.tracks.size(), cut.tracks.size());
        for (std::size_t t = 0; t < d.tracks.size(); ++t) {
            ASSERT_EQ(d.tracks[t].segments.size(), cut.tracks[t].segments.size());
            for (std::size_t i = 0; i < d.tracks[t].segments.size(); ++i) {
                const TimelineSegment& now = d.tracks[t].segments[i];
                const TimelineSegment& was = cut.tracks[t].segments[i];
                EXPECT_EQ(now.scale, was.scale);
                EXPECT_EQ(now.offsetX, was.offsetX);
                EXPECT_EQ(now.offsetY, was.offsetY);
                EXPECT_FALSE(now.splitPrior);
                // Keyframes compared by what they hold, not by id.
                auto positions = [](const std::vector<Keyframe>& all) {
                    std::vector<std::tuple<KeyframeProperty, double, double, KeyframeEasing>> kept;
                    for (const Keyframe& k : all) {
                        if (SplitPrior::isPositionKeyframe(k))
                            kept.emplace_back(k.property, k.time, k.value, k.easing);
                    }
                    std::stable_sort(kept.begin(), kept.end(),
                                     [](const auto& a, const auto& b) { return std::get<1>(a) < std::get<1>(b); });
                    return kept;
                };
                EXPECT_EQ(positions(now.keyframes), positions(was.keyframes));
            }
        }
        EXPECT_TRUE(d.overlays.empty());
        test::expectInvariants(d);
    }
}

} // namespace
} // namespace rediv
