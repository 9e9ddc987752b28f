#include <cctype>

#include "document_builders.h"
#include "support/test_support.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::makeSegment;
using test::makeTrack;
using test::segmentID;

TimelineDocument fiveShots() { return test::mainTrackDocument({1, 1, 1, 1, 1}); }

TEST(TimelineGroups, MakingTakesItemsOutOfOldGroupsAndPicksTheFreeColour) {
    TimelineDocument d = fiveShots();
    UUID x = segmentID(d, 0, 0), y = segmentID(d, 0, 1), z = segmentID(d, 0, 2);
    auto a = d.makeGroup({x, y}, std::nullopt);
    ASSERT_TRUE(a);
    EXPECT_EQ(d.groups[0].name, "กลุ่ม 1");
    EXPECT_EQ(d.groups[0].colorIndex, 0);
    auto b = d.makeGroup({z, x}, std::nullopt);
    ASSERT_TRUE(b);
    ASSERT_EQ(d.groups.size(), 1u);
    EXPECT_EQ(d.groups[0].id, *b);
    EXPECT_EQ(d.groups[0].colorIndex, 1);
    EXPECT_EQ(d.groups[0].name, "กลุ่ม 2");
    EXPECT_EQ(d.groups[0].members, (std::vector<UUID>{x, z}));
    test::expectInvariants(d);
}

TEST(TimelineGroups, ColoursCycleAfterEight) {
    TimelineDocument d = test::mainTrackDocument(std::vector<double>(18, 1.0));
    for (std::size_t i = 0; i < 9; ++i)
        ASSERT_TRUE(d.makeGroup({segmentID(d, 0, 2 * i), segmentID(d, 0, 2 * i + 1)}, std::nullopt));
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(d.groups[i].colorIndex, static_cast<std::int64_t>(i));
    EXPECT_EQ(d.groups[8].colorIndex, 0);
    ASSERT_TRUE(d.ungroup(d.groups[0].id));
    ASSERT_TRUE(d.ungroup(d.groups.back().id));
    ASSERT_TRUE(d.makeGroup({segmentID(d, 0, 0), segmentID(d, 0, 1)}, "again"));
    EXPECT_EQ(d.groups.back().colorIndex, 0);
}

TEST(TimelineGroups, FewerThanTwoGroupableRefused) {
    TimelineDocument d = fiveShots();
    d.tracks[0].segments[1].sourceURL = "dizezov-gap:///";
    const TimelineDocument before = d;
    EXPECT_FALSE(d.makeGroup({segmentID(d, 0, 0), segmentID(d, 0, 1), UUID::random()}, std::nullopt));
    EXPECT_EQ(d, before);
}

TEST(TimelineGroups, NextNameTakesTheLargestNumber) {
    TimelineDocument d;
    EXPECT_EQ(d.nextGroupName(), "กลุ่ม 1");
    for (const char* name : {"กลุ่ม 3", "กลุ่ม x", "กลุ่ม -4", "ทีม 9", "กลุ่ม  +2 "})
        d.groups.push_back(TimelineGroup{UUID::random(), name, 0, {}});
    EXPECT_EQ(d.nextGroupName(), "กลุ่ม 4");
    d.groups.push_back(TimelineGroup{UUID::random(), "กลุ่ม 99999999999999999999", 0, {}});
    EXPECT_EQ(d.nextGroupName(), "กลุ่ม 4");
    d.groups.push_back(TimelineGroup{UUID::random(), "กลุ่ม 9223372036854775807", 0, {}});
    EXPECT_EQ(d.nextGroupName(), "กลุ่ม 9223372036854775807");

    // Unicode spaces and line breaks around the number are trimmed too.
    TimelineDocument pasted;
    for (const char* name : {"กลุ่ม 5\xC2\xA0", "กลุ่ม \xE3\x80\x80" "3", "กลุ่ม 4\n"})
        pasted.groups.push_back(TimelineGroup{UUID::random(), name, 0, {}});
    EXPECT_EQ(pasted.nextGroupName(), "กลุ่ม 6");
}

TEST(TimelineGroups, RenameTrimsAndRefusesEmptyOrSame) {
    TimelineDocument d = fiveShots();
    UUID g = *d.makeGroup({segmentID(d, 0, 0), segmentID(d, 0, 1)}, "ฉาก");
    EXPECT_FALSE(d.renameGroup(g, "   "));
    EXPECT_FALSE(d.renameGroup(g, "ฉาก"));
    EXPECT_FALSE(d.renameGroup(UUID::random(), "x"));
    EXPECT_TRUE(d.renameGroup(g, "  เปิดเรื่อง\n"));
    EXPECT_EQ(d.group(g)->name, "เปิดเรื่อง");
    EXPECT_FALSE(d.renameGroup(g, "\xC2\xA0เปิดเรื่อง\xE3\x80\x80"));
    EXPECT_EQ(d.group(g)->name, "เปิดเรื่อง");
}

TEST(TimelineGroups, AdoptAppendsNewIdsOnce) {
    TimelineDocument d = fiveShots();
    UUID a = segmentID(d, 0, 0), dd = segmentID(d, 0, 3), b = segmentID(d, 0, 1), c = segmentID(d, 0, 2);
    d.groups.push_back(TimelineGroup{UUID::random(), "g", 0, {a, dd}});
    d.adoptIntoGroup(a, {b, c, b});
    EXPECT_EQ(d.groups[0].members, (std::vector<UUID>{a, dd, b, c}));
}

TEST(TimelineGroups, PartsDescribeRunsAndCounts) {
    TimelineDocument d = fiveShots();
    d.tracks.push_back(makeTrack(TrackKind::audio, {makeSegment(1), makeSegment(1, 2)}));
    auto ids = [&](std::initializer_list<std::size_t> shots) {
        std::set<UUID> out;
        for (std::size_t i : shots)
            out.insert(segmentID(d, 0, i - 1));
        return out;
    };
    EXPECT_EQ(d.groupParts(ids({2, 3, 4})), std::vector<std::string>{"ภาพหลัก [2]–[4]"});
    EXPECT_EQ(d.groupParts(ids({2, 4})), std::vector<std::string>{"ภาพหลัก [2] [4]"});
    EXPECT_EQ(d.groupParts(ids({3})), std::vector<std::string>{"ภาพหลัก [3]"});
    std::set<UUID> mixed = ids({1});
    mixed.insert(segmentID(d, 1, 0));
    mixed.insert(segmentID(d, 1, 1));
    EXPECT_EQ(d.groupParts(mixed), (std::vector<std::string>{"ภาพหลัก [1]", "เสียง 2 ชิ้น"}));
}

TEST(TimelineGroups, BriefLinesNameMainShotsByPosition) {
    TimelineDocument d = fiveShots();
    EXPECT_TRUE(d.groupBriefLines().empty());
    d.tracks.push_back(makeTrack(TrackKind::audio, {makeSegment(1.5, 0.25)}));
    UUID g = *d.makeGroup({segmentID(d, 0, 1), segmentID(d, 0, 2), segmentID(d, 1, 0)}, "เปิด");
    auto lines = d.groupBriefLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "กลุ่ม (ผู้ใช้จัดไว้ — ย้ายหรือตัดให้ไปด้วยกัน ถ้าต้องแยกให้บอก):");
    std::string lowerGroup = g.uuidString().substr(0, 8);
    std::string lowerSound = segmentID(d, 1, 0).uuidString().substr(0, 8);
    for (auto* s : {&lowerGroup, &lowerSound})
        for (char& c : *s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(lines[1], "เปิด: ภาพหลัก [2]–[3] + เสียง 1 ชิ้น (250–3000 ms) · id " + lowerGroup + " · ชิ้น " + lowerSound);
}

TEST(TimelineGroups, ExpandingWidensThroughTouchedGroups) {
    TimelineDocument d = fiveShots();
    UUID a = segmentID(d, 0, 0), b = segmentID(d, 0, 1), c = segmentID(d, 0, 2), e = segmentID(d, 0, 3);
    d.groups.push_back(TimelineGroup{UUID::random(), "1", 0, {b, c}});
    d.groups.push_back(TimelineGroup{UUID::random(), "2", 1, {a, b}});
    d.groups.push_back(TimelineGroup{UUID::random(), "3", 2, {c, e}});
    // One pass: the first group is passed over before the second adds b.
    EXPECT_EQ(d.expandedToGroups({a}), (std::set<UUID>{a, b}));
    EXPECT_EQ(d.expandedToGroups({c}), (std::set<UUID>{a, b, c, e}));
}

TEST(TimelineGroups, RangeSpansMembers) {
    TimelineDocument d = fiveShots();
    UUID g = *d.makeGroup({segmentID(d, 0, 1), segmentID(d, 0, 3)}, std::nullopt);
    EXPECT_EQ(d.groupTimeRange(g), std::make_pair(1.0, 4.0));
    EXPECT_FALSE(d.groupTimeRange(UUID::random()));
}

} // namespace
} // namespace rediv
