#include <cmath>

#include "base/json_value.h"
#include "document_builders.h"
#include "support/test_support.h"
#include "timeline/color_edits.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::EditCase;
using test::makeSegment;
using test::makeTrack;
using test::segmentID;

// Three main shots of one file, 4 s each, played in source order, and an
// inset on a layer row that plays the first shot's footage.
TimelineDocument threeShots() {
    TimelineDocument d = test::mainTrackDocument({4, 4, 4});
    for (std::size_t i = 0; i < 3; ++i)
        d.tracks[0].segments[i].sourceStart = 4.0 * static_cast<double>(i);
    TimelineSegment inset = makeSegment(4, 0);
    d.tracks.push_back(makeTrack(TrackKind::overlayVideo, {inset}));
    d.tracks.push_back(makeTrack(TrackKind::audio, {makeSegment(4, 0)}));
    return d;
}

SourcePiece pieceOf(const TimelineSegment& s) { return {s.sourceURL, s.sourceStart, s.sourceEnd(), s.id}; }

ColorChange change(const TimelineDocument& d, std::size_t track, std::size_t index, std::optional<ColorGrade> grade,
                   std::optional<std::optional<ColorGrade>> from = std::optional<ColorGrade>{}) {
    return ColorChange{pieceOf(d.tracks[track].segments[index]), std::move(grade), std::move(from)};
}

TEST(ColorChange, MergesOntoTheCurrentGrade) {
    const ColorGrade base{.exposure = 10, .contrast = 5, .filter = ColorFilter::film, .filterStrength = 1};
    const ColorGrade user{.exposure = 10, .contrast = 40, .filter = ColorFilter::warm, .filterStrength = 0.6};
    struct Case {
        const char* name;
        std::optional<ColorGrade> grade;
        std::optional<std::optional<ColorGrade>> from;
        std::optional<ColorGrade> current;
        std::optional<ColorGrade> expected;
    };
    ColorGrade noFilter = base;
    noFilter.filter.reset();
    ColorGrade bigExposure = base;
    bigExposure.exposure = 250;
    ColorGrade nanExposure = base;
    nanExposure.exposure = std::nan("");
    ColorGrade outsideUser = user;
    outsideUser.contrast = 300;
    ColorGrade otherLookSameStrength = base;
    otherLookSameStrength.filter = ColorFilter::cool;
    const Case cases[] = {
        {"NotRecordedTakesTheChange", ColorGrade{.exposure = 30}, std::nullopt, user, ColorGrade{.exposure = 30}},
        {"NoGradeRemovesWhateverFrom", std::nullopt, base, user, std::nullopt},
        {"UnchangedShotTakesTheChange", ColorGrade{.exposure = 30}, base, base, ColorGrade{.exposure = 30}},
        {"UngradedBothTakesTheChange", ColorGrade{.exposure = 30}, std::optional<ColorGrade>{}, std::nullopt,
         ColorGrade{.exposure = 30}},
        {"LaterContrastKept",
         ColorGrade{.exposure = 30, .contrast = 5, .filter = ColorFilter::film, .filterStrength = 1}, base, user,
         ColorGrade{.exposure = 30, .contrast = 40, .filter = ColorFilter::warm, .filterStrength = 0.6}},
        {"FilterRemovedWhenTheBaseHadOne", noFilter, base, user,
         ColorGrade{.exposure = 10, .contrast = 40, .filterStrength = 0.6}},
        {"StrengthEqualToTheBaseKeepsTheCurrent", otherLookSameStrength, base, user,
         ColorGrade{.exposure = 10, .contrast = 40, .filter = ColorFilter::cool, .filterStrength = 0.6}},
        {"HugeValueLimited", bigExposure, base, user,
         ColorGrade{.exposure = 100, .contrast = 40, .filter = ColorFilter::warm, .filterStrength = 0.6}},
        {"NaNBecomesZero", nanExposure, base, user,
         ColorGrade{.exposure = 0, .contrast = 40, .filter = ColorFilter::warm, .filterStrength = 0.6}},
        {"NewLookKeepsTheCurrentStrength", base, ColorGrade{.exposure = 10}, outsideUser,
         ColorGrade{.exposure = 10, .contrast = 5, .filter = ColorFilter::film, .filterStrength = 0.6}},
        {"RecordedNoGradeMergesOntoIdentity", ColorGrade{.exposure = 30}, std::optional<ColorGrade>{}, user,
         ColorGrade{.exposure = 30, .contrast = 40, .filter = ColorFilter::warm, .filterStrength = 0.6}},
        {"MergedNeutralIsStillAGrade", ColorGrade{}, ColorGrade{.exposure = 10}, ColorGrade{.exposure = 20},
         ColorGrade{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ColorChange ch{SourcePiece{"file:///a.mp4", 0, 1, std::nullopt}, c.grade, c.from};
        EXPECT_EQ(ch.gradeOnto(c.current), c.expected);
    }
    // A current contrast outside the range stays as it is when the change leaves contrast alone.
    const ColorChange keep{SourcePiece{}, ColorGrade{.exposure = 50, .contrast = 0}, ColorGrade{}};
    EXPECT_EQ(keep.gradeOnto(ColorGrade{.contrast = 300})->contrast, 300);
}

TEST(ColorChange, ThreeFromStatesSurviveJSON) {
    const SourcePiece shot{"file:///clips/a.mp4", 1, 2, UUID::random()};
    const ColorChange changes[] = {
        {shot, ColorGrade{.exposure = 12}, std::nullopt},
        {shot, ColorGrade{.exposure = 12}, std::optional<ColorGrade>{}},
        {shot, std::nullopt, ColorGrade{.tint = -4}},
    };
    const char* fromKeys[] = {"", R"("fromKnown":true)", R"("fromKnown":true)"};
    for (std::size_t i = 0; i < 3; ++i) {
        const JSONValue json = JSONCoding<ColorChange>::encode(changes[i]);
        EXPECT_EQ(json.find("fromKnown") != nullptr, i > 0);
        EXPECT_EQ(json.find("from") != nullptr, i == 2);
        EXPECT_EQ(json.find("grade") != nullptr, i < 2);
        Result<ColorChange> back = JSONCoding<ColorChange>::decode(json, JSONDecoder{});
        ASSERT_OK(back);
        EXPECT_EQ(*back, changes[i]) << fromKeys[i];
    }
    const char* badRecords[] = {
        R"({"grade":{}})",
        R"({"shot":{"url":"file:///a.mp4","start":0,"end":1},"grade":3})",
        R"({"shot":{"url":"file:///a.mp4","start":0,"end":1},"fromKnown":"yes"})",
        R"({"shot":{"url":"file:///a.mp4","start":0,"end":1},"fromKnown":true,"from":[]})",
    };
    for (const char* text : badRecords)
        EXPECT_FALSE(JSONCoding<ColorChange>::decode(*parseJSON(text), JSONDecoder{}).ok()) << text;
    // "from" without "fromKnown" is not read.
    Result<ColorChange> loose = JSONCoding<ColorChange>::decode(
        *parseJSON(R"({"shot":{"url":"file:///a.mp4","start":0,"end":1},"from":[]})"), JSONDecoder{});
    ASSERT_OK(loose);
    EXPECT_EQ(loose->from, std::nullopt);
}

const ColorGrade kWarm{.exposure = 20, .filter = ColorFilter::warm, .filterStrength = 0.8};

const EditCase kApplyCases[] = {
    {"EmptyListDoesNothing", threeShots, [](TimelineDocument& d) { return d.applyColorChanges({}); }, std::nullopt},
    {"OneChangeOneShot", threeShots,
     [](TimelineDocument& d) { return d.applyColorChanges({change(d, 0, 1, kWarm)}); }, "ปรับสี",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.tracks[0].segments[1].color, kWarm);
         EXPECT_EQ(after.tracks[0].segments[0].color, std::nullopt);
         EXPECT_EQ(after.tracks[1].segments[0].color, std::nullopt);
     }},
    {"SplitShotFoundThroughItsPiece",
     [] {
         TimelineDocument d = threeShots();
         d.split(5, std::nullopt);
         return d;
     },
     [](TimelineDocument& d) {
         const SourcePiece whole{d.tracks[0].segments[1].sourceURL, 4, 8, UUID::random()};
         return d.applyColorChanges({ColorChange{whole, kWarm, std::optional<ColorGrade>{}}});
     },
     "ปรับสี",
     [](const auto&, const TimelineDocument& after) {
         ASSERT_EQ(after.tracks[0].segments.size(), 4u);
         EXPECT_EQ(after.tracks[0].segments[1].color, kWarm);
         EXPECT_EQ(after.tracks[0].segments[2].color, kWarm);
         EXPECT_EQ(after.tracks[0].segments[3].color, std::nullopt);
     }},
    {"TwoChangesCountTheirShots",
     [] {
         TimelineDocument d = threeShots();
         d.split(5, std::nullopt);
         return d;
     },
     [](TimelineDocument& d) {
         const SourcePiece whole{d.tracks[0].segments[1].sourceURL, 4, 8, std::nullopt};
         return d.applyColorChanges({ColorChange{whole, kWarm, std::nullopt}, change(d, 0, 0, kWarm)});
     },
     "ปรับสี 3 ช็อต"},
    {"LayerRowClipTouchedAlone", threeShots,
     [](TimelineDocument& d) { return d.applyColorChanges({change(d, 1, 0, kWarm)}); }, "ปรับสี",
     [](const auto&, const TimelineDocument& after) {
         EXPECT_EQ(after.tracks[1].segments[0].color, kWarm);
         EXPECT_EQ(after.tracks[0].segments[0].color, std::nullopt);
     }},
    {"AudioClipNeverGraded", threeShots,
     [](TimelineDocument& d) { return d.applyColorChanges({change(d, 2, 0, kWarm)}); }, std::nullopt},
    {"GoneShotReachesNothing", threeShots,
     [](TimelineDocument& d) {
         return d.applyColorChanges({ColorChange{SourcePiece{"file:///clips/other.mp4", 0, 4, UUID::random()},
                                                 kWarm, std::nullopt}});
     },
     std::nullopt},
    {"SameGradeChangesNothing",
     [] {
         TimelineDocument d = threeShots();
         d.tracks[0].segments[0].color = kWarm;
         return d;
     },
     [](TimelineDocument& d) { return d.applyColorChanges({change(d, 0, 0, kWarm)}); }, std::nullopt},
};

TEST(TimelineDocumentColor, ApplyColorChanges) { test::runEditCases(kApplyCases); }

TEST(TimelineDocumentColor, SetColorNormalisesAndCounts) {
    TimelineDocument d = threeShots();
    d.tracks[0].segments[2].state = SegmentState::ignored;
    d.tracks[1].isHidden = true;
    const std::set<UUID> all{segmentID(d, 0, 0), segmentID(d, 0, 2), segmentID(d, 1, 0), segmentID(d, 2, 0)};
    EXPECT_EQ(d.setColor(ColorGrade{.exposure = 250}, all), 3u);
    EXPECT_EQ(d.tracks[0].segments[0].color->exposure, 100);
    EXPECT_EQ(d.tracks[2].segments[0].color, std::nullopt);
    EXPECT_EQ(d.setColor(ColorGrade{.exposure = 250}, all), 0u);
    // Ignored segments and hidden tracks are graded but do not draw.
    EXPECT_EQ(d.colorGrades().size(), 2u);
    EXPECT_TRUE(d.drawsColorGrades());
    EXPECT_EQ(d.setColor(ColorGrade{.exposure = 0.04, .tint = 0.04}, {segmentID(d, 0, 0)}), 1u);
    EXPECT_EQ(d.tracks[0].segments[0].color, std::nullopt);
    EXPECT_FALSE(d.drawsColorGrades());
    EXPECT_EQ(d.setColor(ColorGrade{.filterStrength = 0.3}, {segmentID(d, 1, 0)}), 1u);
    EXPECT_EQ(d.tracks[1].segments[0].color, std::nullopt);
    ColorGrade word;
    word.unknownFilter = "sepia";
    EXPECT_EQ(d.setColor(word, {segmentID(d, 0, 1)}), 1u);
    EXPECT_TRUE(d.colorGrades().empty());
    EXPECT_EQ(d.setColors({{segmentID(d, 0, 0), kWarm}, {segmentID(d, 0, 1), std::nullopt}}), 2u);
}

TEST(TimelineDocumentColor, SiblingsAndColourOnlyChanges) {
    TimelineDocument d = threeShots();
    d.tracks[0].segments[1].state = SegmentState::ignored;
    EXPECT_EQ(d.colorSiblings(segmentID(d, 0, 0)), (std::set<UUID>{segmentID(d, 0, 0), segmentID(d, 0, 2)}));
    EXPECT_EQ(d.colorSiblings(segmentID(d, 1, 0)), (std::set<UUID>{segmentID(d, 1, 0)}));
    EXPECT_TRUE(d.colorSiblings(segmentID(d, 2, 0)).empty());
    EXPECT_TRUE(d.colorSiblings(UUID::random()).empty());

    TimelineDocument graded = d;
    graded.tracks[0].segments[0].color = kWarm;
    EXPECT_FALSE(ColorOnlyChange::between(d.tracks, d.tracks));
    EXPECT_TRUE(ColorOnlyChange::between(d.tracks, graded.tracks));
    TimelineDocument longer = graded;
    longer.tracks[0].segments[0].duration = 5;
    EXPECT_FALSE(ColorOnlyChange::between(d.tracks, longer.tracks));
    TimelineDocument more = graded;
    more.tracks[1].segments.push_back(makeSegment(1, 9));
    EXPECT_FALSE(ColorOnlyChange::between(d.tracks, more.tracks));
    EXPECT_FALSE(ColorOnlyChange::between({}, {}));
    EXPECT_EQ(d.tracks[0].segments[0].withoutColor(), d.tracks[0].segments[0]);
}

TEST(TimelineDocumentColor, ShotPiecesAndMainShots) {
    TimelineDocument d = threeShots();
    d.tracks[0].segments[1].state = SegmentState::ignored;
    EXPECT_EQ(d.shotPieces({2}), std::nullopt);
    EXPECT_EQ(d.shotPieces({}), std::nullopt);
    EXPECT_EQ(d.shotPieces({4}), std::nullopt);
    ASSERT_TRUE(d.shotPieces({3, 1}));
    EXPECT_EQ(d.shotPieces({3, 1})->front(), pieceOf(d.tracks[0].segments[2]));
    // An ignored anchor that still fits is found; one that no longer plays the piece gives nothing.
    EXPECT_TRUE(d.mainShots(pieceOf(d.tracks[0].segments[1])).empty());
    const SourcePiece byRange{d.tracks[0].segments[0].sourceURL, 0, 4, std::nullopt};
    EXPECT_EQ(d.mainShots(byRange), (std::vector<UUID>{segmentID(d, 0, 0)}));
    EXPECT_TRUE(TimelineDocument{}.mainShots(byRange).empty());
    TimelineDocument gap = threeShots();
    gap.tracks[0].segments[1].sourceURL = "dizezov-gap:///";
    EXPECT_EQ(gap.shotPieces({2}), std::nullopt);
}

} // namespace
} // namespace rediv
