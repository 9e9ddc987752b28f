#include "overlays/picture_keeping.h"

#include <gtest/gtest.h>

#include "timeline/document_builders.h"
#include "timeline/speed_curve.h"

namespace rediv {
namespace {

using test::addRow;
using test::makeSegment;
using test::makeShot;
using test::shotsDocument;

// A 10 s picture with one clip on a row of `kind` at `start` for `length`.
struct Picture {
    TimelineDocument doc;
    std::size_t row = 1;

    Picture(double start, double length, TrackKind kind = TrackKind::overlayVideo,
            const std::string& url = "file:///broll/b.mp4") {
        doc = shotsDocument({makeShot("file:///clips/a.mp4", 0, 10)});
        row = addRow(doc, kind, {makeSegment(length, start, url)});
    }

    TimelineSegment& clip() { return doc.tracks[row].segments[0]; }

    // The main track becomes `length` long and the step runs.
    void setPicture(double length) {
        const TimelineDocument before = doc;
        doc.tracks[0].segments[0].duration = length;
        doc.relayout();
        keepClipsInsidePicture(doc, before);
    }
};

TEST(KeepClipsInsidePicture, TrimsAClipToANewEndAndRemembersItWhole) {
    Picture p(6, 4);
    p.setPicture(8);
    EXPECT_DOUBLE_EQ(p.clip().duration, 2);
    ASSERT_TRUE(p.clip().pictureTrim);
    EXPECT_EQ(*p.clip().pictureTrim, (PictureTrim{4, 1, std::nullopt, 6, 0, std::nullopt, std::nullopt}));

    p.setPicture(7); // cut again from the same record
    EXPECT_DOUBLE_EQ(p.clip().duration, 1);
    EXPECT_DOUBLE_EQ(p.clip().pictureTrim->duration, 4);

    p.setPicture(9); // part of the way back: grows, keeps the record
    EXPECT_DOUBLE_EQ(p.clip().duration, 3);
    EXPECT_TRUE(p.clip().pictureTrim);

    p.setPicture(10);
    EXPECT_DOUBLE_EQ(p.clip().duration, 4);
    EXPECT_FALSE(p.clip().pictureTrim);
}

TEST(KeepClipsInsidePicture, ParksAClipWithLessThanAFrameLeftAndGivesItBack) {
    for (SegmentState state : {SegmentState::active, SegmentState::proposedCut}) {
        Picture p(6, 4);
        p.clip().state = state;
        p.setPicture(6.01);
        EXPECT_EQ(p.clip().state, SegmentState::ignored);
        EXPECT_DOUBLE_EQ(p.clip().duration, 4);
        ASSERT_TRUE(p.clip().pictureTrim);
        EXPECT_EQ(p.clip().pictureTrim->parkedFrom, state);

        p.setPicture(6.02); // still less than a frame: stays parked
        EXPECT_EQ(p.clip().state, SegmentState::ignored);

        p.setPicture(10);
        EXPECT_EQ(p.clip().state, state);
        EXPECT_DOUBLE_EQ(p.clip().duration, 4);
        EXPECT_FALSE(p.clip().pictureTrim);
    }
}

TEST(KeepClipsInsidePicture, LeavesAloneWhatItMustNotTrim) {
    struct Case {
        const char* name;
        double clipStart;
        double clipLength;
        TrackKind kind;
        double newPicture;
    };
    const Case cases[] = {
        {"ran past the old end", 8, 4, TrackKind::overlayVideo, 8},
        {"alternate row", 6, 4, TrackKind::alternate, 8},
        {"change of a thousandth", 6, 4, TrackKind::overlayVideo, 9.999},
        {"picture nearly gone", 0, 4, TrackKind::audio, 0.05},
        {"ends inside the new picture", 2, 4, TrackKind::backgroundVideo, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p(c.clipStart, c.clipLength, c.kind);
        const TimelineSegment was = p.clip();
        p.setPicture(c.newPicture);
        EXPECT_EQ(p.clip(), was);
    }
}

TEST(KeepClipsInsidePicture, NeverTrimsTheMainTrack) {
    TimelineDocument doc = shotsDocument({makeShot("file:///clips/a.mp4", 0, 10)});
    TimelineDocument before = doc;
    doc.tracks[0].segments[0].duration = 6;
    const TimelineDocument edited = doc;
    keepClipsInsidePicture(doc, before);
    EXPECT_EQ(doc, edited);
}

TEST(KeepClipsInsidePicture, FittedMusicFadesWithItsLength) {
    struct Case {
        double picture;
        double fade;
    };
    for (const Case c : {Case{4, 0.6}, Case{20, 1.5}, Case{4.5, 0.675}}) {
        SCOPED_TRACE(c.picture);
        Picture p(0, 10, TrackKind::audio, "file:///p/assets/music-fit/song-30.m4a");
        p.doc.tracks[0].segments[0].duration = 30;
        p.doc.relayout();
        p.clip().duration = 30;
        p.clip().audioFadeOut = 0.5;
        p.clip().linkedToMain = false;
        p.setPicture(c.picture);
        EXPECT_DOUBLE_EQ(p.clip().duration, c.picture);
        EXPECT_NEAR(p.clip().audioFadeOut, c.fade, 1e-12);
        p.setPicture(30);
        EXPECT_DOUBLE_EQ(p.clip().duration, 30);
        EXPECT_DOUBLE_EQ(p.clip().audioFadeOut, 0.5);
    }
    Picture other(6, 4, TrackKind::audio, "file:///p/assets/music/song.m4a");
    other.clip().audioFadeOut = 0.5;
    other.setPicture(7);
    EXPECT_DOUBLE_EQ(other.clip().audioFadeOut, 0.5);
    EXPECT_FALSE(other.clip().pictureTrim->fadeOut);
}

TEST(KeepClipsInsidePicture, CutsASpeedCurveToTheFirstPart) {
    Picture p(6, 4);
    p.clip().speedCurve = SpeedCurvePresets::curve(SpeedCurvePreset::montage);
    const TimelineSegment whole = p.clip();
    p.setPicture(8);
    const TimelineSegment part = whole.retimedPart(0, 2);
    EXPECT_EQ(p.clip().speedCurve, part.speedCurve);
    EXPECT_DOUBLE_EQ(p.clip().speed, part.speed);
    EXPECT_EQ(p.clip().pictureTrim->speedCurve, whole.speedCurve);
    p.setPicture(10);
    EXPECT_EQ(p.clip().speedCurve, whole.speedCurve);
}

TEST(KeepClipsInsidePicture, AMovedClipLosesItsRecordAndNothingElse) {
    Picture p(6, 4);
    p.setPicture(8);
    p.clip().timelineStart = 5;
    TimelineSegment moved = p.clip();
    p.setPicture(10);
    moved.pictureTrim.reset();
    EXPECT_EQ(p.clip(), moved);
}

} // namespace
} // namespace rediv
