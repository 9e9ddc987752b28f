#include "document_builders.h"
#include "support/test_support.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::EditCase;
using test::segmentID;

TEST(StabilizeLevel, LooseWordsParse) {
    struct Case {
        const char* word;
        std::optional<StabilizeChoice> choice;
    };
    const Case cases[] = {
        {"  MeDiUm ", StabilizeChoice{StabilizeLevel::medium}},
        {"ธรรมดา", StabilizeChoice{StabilizeLevel::medium}},
        {"กลาง", StabilizeChoice{StabilizeLevel::medium}},
        {"soft", StabilizeChoice{StabilizeLevel::light}},
        {"3", StabilizeChoice{StabilizeLevel::strong}},
        {"หนัก", StabilizeChoice{StabilizeLevel::strong}},
        {"ไม่มี", StabilizeChoice{}},
        {"OFF", StabilizeChoice{}},
        {"", std::nullopt},
        {"wobbly", std::nullopt},
        {"very strong", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseStabilizeLevel(c.word), c.choice) << c.word;
    EXPECT_EQ(hint(StabilizeLevel::light), "เบา — ซูม 5% แก้สั่นเล็กๆ ของมือ (เดินช้า ยืนถ่าย)");
}

TimelineDocument mainAndRows() {
    TimelineDocument d = test::shotsDocument({test::makeShot("file:///a.mp4", 0, 2), test::makeShot("file:///a.mp4", 2, 2),
                                              test::makeGap(1)});
    test::addRow(d, TrackKind::audio, {test::makeSegment(3, 0, "file:///music.m4a")});
    return d;
}

const EditCase kStabilizeCases[] = {
    {"SetsTheLevel", mainAndRows,
     [](TimelineDocument& d) {
         return d.setStabilize(StabilizeLevel::medium, {segmentID(d, 0, 0), segmentID(d, 0, 1)});
     },
     "กันสั่น (กลาง)",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.tracks[0].segments[1].stabilize, StabilizeLevel::medium);
         EXPECT_EQ(after.neededStabilizations().size(), 1u);
     }},
    {"SameLevelRefused",
     [] {
         TimelineDocument d = mainAndRows();
         d.tracks[0].segments[0].stabilize = StabilizeLevel::medium;
         return d;
     },
     [](TimelineDocument& d) { return d.setStabilize(StabilizeLevel::medium, {segmentID(d, 0, 0)}); }, std::nullopt},
    {"RemovingNoneRefused", mainAndRows,
     [](TimelineDocument& d) { return d.setStabilize(std::nullopt, {segmentID(d, 0, 0)}); }, std::nullopt},
    {"Removes",
     [] {
         TimelineDocument d = mainAndRows();
         d.tracks[0].segments[0].stabilize = StabilizeLevel::strong;
         return d;
     },
     [](TimelineDocument& d) { return d.setStabilize(std::nullopt, {segmentID(d, 0, 0)}); }, "เอากันสั่นออก"},
    {"GapsAndSoundLanesLeftOut", mainAndRows,
     [](TimelineDocument& d) { return d.setStabilize(StabilizeLevel::light, {segmentID(d, 0, 2), segmentID(d, 1, 0)}); },
     std::nullopt},
};

TEST(TimelineDocumentStabilize, Table) { test::runEditCases(kStabilizeCases); }

TEST(TimelineDocumentStabilize, NeededIncludesHiddenRowsPendingDoesNot) {
    TimelineDocument d = mainAndRows();
    d.tracks[0].segments[0].stabilize = StabilizeLevel::medium;
    d.tracks[0].segments[1].stabilize = StabilizeLevel::strong;
    TimelineSegment hidden = test::makeShot("file:///b.mp4", 0, 1);
    hidden.stabilize = StabilizeLevel::light;
    const std::size_t row = test::addRow(d, TrackKind::overlayVideo, {hidden});
    d.tracks[row].isHidden = true;
    EXPECT_EQ(d.neededStabilizations(),
              (std::set<StabilizeKey>{{"file:///a.mp4", StabilizeLevel::medium},
                                      {"file:///a.mp4", StabilizeLevel::strong},
                                      {"file:///b.mp4", StabilizeLevel::light}}));
    EXPECT_EQ(d.pendingStabilizations({}).size(), 2u);
    const std::map<StabilizeKey, std::string> ready{{{"file:///a.mp4", StabilizeLevel::medium}, "/cache/x-medium.mov"}};
    EXPECT_EQ(d.pendingStabilizations(ready), (std::vector<StabilizeKey>{{"file:///a.mp4", StabilizeLevel::strong}}));
    EXPECT_EQ(TimelineDocument::pictureURL(d.tracks[0].segments[0], ready), "/cache/x-medium.mov");
    EXPECT_EQ(TimelineDocument::pictureURL(d.tracks[0].segments[1], ready), "file:///a.mp4");
    EXPECT_EQ(stabilizeTag(d.tracks[0].segments[1]), " · กันสั่น แรง");
    EXPECT_EQ(stabilizeTag(d.tracks[0].segments[2]), "");
}

} // namespace
} // namespace rediv
