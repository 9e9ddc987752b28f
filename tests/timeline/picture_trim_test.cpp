#include "timeline/picture_trim.h"

#include "support/test_support.h"
#include "timeline/timeline_fixture.h"

namespace rediv {
namespace {

using test::decodeText;
using test::encodeText;

TEST(PictureTrim, WithoutFadeOutAndCurveWritesFiveKeys) {
    Result<PictureTrim> trim = decodeText<PictureTrim>(
        R"({"duration":8,"speed":1,"timelineStart":2,"sourceStart":0.5,"parkedFrom":"ignored","fadeOut":null})");
    ASSERT_OK(trim);
    EXPECT_FALSE(trim->speedCurve.has_value());
    EXPECT_FALSE(trim->fadeOut.has_value());
    EXPECT_EQ(JSONCoding<PictureTrim>::encode(*trim).asObject().size(), 5u);
}

TEST(PictureTrim, StrictReading) {
    EXPECT_FALSE(decodeText<PictureTrim>(
                     R"({"duration":8,"speed":1,"timelineStart":2,"sourceStart":0,"parkedFrom":"parked"})")
                     .ok());
    EXPECT_FALSE(decodeText<PictureTrim>(R"({"duration":8,"speed":1,"timelineStart":2})").ok());
    EXPECT_FALSE(decodeText<PictureTrim>(R"({"duration":8,"speed":1,"timelineStart":2,"sourceStart":0,"speedCurve":[]})")
                     .ok());
}

TEST(PictureTrim, RoundTripWithEverything) {
    PictureTrim trim{12, 0.8, SpeedCurvePresets::curve(SpeedCurvePreset::hero).restricted(0.2, 0.9), 3, 1.5,
                     SegmentState::proposedCut, 0.75};
    test::expectRoundTrip(trim);
    EXPECT_NE(encodeText(trim).find("\"parkedFrom\":\"proposedCut\""), std::string::npos);
}

} // namespace
} // namespace rediv
