#include "timeline/keyframe.h"

#include <cmath>

#include "support/test_support.h"
#include "timeline/timeline_segment.h"

namespace rediv {
namespace {

TEST(KeyframeEasing, CurvesHitTheirKnownPoints) {
    struct Case {
        KeyframeEasing easing;
        double x;
        double expected;
    };
    const Case cases[] = {
        {KeyframeEasing::easeInOut, 0.25, 0.0625}, {KeyframeEasing::easeInOut, 0.5, 0.5},
        {KeyframeEasing::easeInOut, 0.75, 0.9375}, {KeyframeEasing::easeIn, 0.5, 0.125},
        {KeyframeEasing::easeOut, 0.5, 0.875},     {KeyframeEasing::linear, 0.3, 0.3},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(apply(c.easing, c.x), c.expected) << rawValue(c.easing) << " at " << c.x;
    for (KeyframeEasing e : kAllKeyframeEasings) {
        EXPECT_EQ(apply(e, -3), 0);
        EXPECT_EQ(apply(e, 7), 1);
        EXPECT_EQ(apply(e, std::nan("")), 0);
    }
}

TEST(KeyframeEasing, LabelsAreThai) {
    EXPECT_EQ(label(KeyframeEasing::linear), "เส้นตรง");
    EXPECT_EQ(label(KeyframeEasing::easeIn), "ช้า → เร็ว");
    EXPECT_EQ(label(KeyframeEasing::easeOut), "เร็ว → ช้า");
    EXPECT_EQ(label(KeyframeEasing::easeInOut), "นุ่มสองด้าน");
}

TEST(Keyframe, JSONNeedsOnlyTheProperty) {
    JSONDecoder decoder;
    EXPECT_FALSE(decodeJSONText<Keyframe>(R"({"time":1,"value":2})").ok());
    EXPECT_FALSE(decodeJSONText<Keyframe>(R"({"property":"Scale"})").ok());
    EXPECT_FALSE(decodeJSONText<Keyframe>(R"({"property":"scale","easing":"bouncy"})").ok());
    EXPECT_FALSE(decodeJSONText<Keyframe>(R"({"property":"scale","time":"1"})").ok());
    Result<Keyframe> bare = decodeJSONText<Keyframe>(R"({"property":"opacity"})");
    ASSERT_OK(bare);
    EXPECT_EQ(bare->property, KeyframeProperty::opacity);
    EXPECT_EQ(bare->time, 0);
    EXPECT_EQ(bare->value, 0);
    EXPECT_EQ(bare->easing, KeyframeEasing::linear);
}

TimelineSegment withKeyframes(std::vector<Keyframe> keyframes) {
    TimelineSegment s;
    s.sourceURL = "file:///a.mp4";
    s.duration = 10;
    s.keyframes = std::move(keyframes);
    return s;
}

Keyframe key(KeyframeProperty p, double time, double value, KeyframeEasing easing = KeyframeEasing::linear) {
    Keyframe k;
    k.property = p;
    k.time = time;
    k.value = value;
    k.easing = easing;
    return k;
}

TEST(TimelineSegment, ValueFollowsEasedKeyframes) {
    auto s = withKeyframes({key(KeyframeProperty::scale, 3, 2), key(KeyframeProperty::scale, 1, 1, KeyframeEasing::easeOut),
                            key(KeyframeProperty::rotation, 0, 45)});
    const std::pair<double, double> cases[] = {{0, 1}, {1, 1}, {2, 1.875}, {3, 2}, {10, 2}};
    for (auto [t, v] : cases)
        EXPECT_DOUBLE_EQ(s.value(KeyframeProperty::scale, t), v) << t;
    EXPECT_EQ(s.value(KeyframeProperty::opacity, 5), 1);
}

TEST(TimelineSegment, TiedKeyframesTakeStoredOrder) {
    auto s = withKeyframes({key(KeyframeProperty::scale, 0, 0), key(KeyframeProperty::scale, 1, 5),
                            key(KeyframeProperty::scale, 1, 7), key(KeyframeProperty::scale, 2, 9)});
    EXPECT_EQ(s.value(KeyframeProperty::scale, 1), 5);
    EXPECT_EQ(s.value(KeyframeProperty::scale, 1.5), 8);
    EXPECT_EQ(s.value(KeyframeProperty::scale, 0.5), 2.5);
    EXPECT_EQ(s.keyframeTimes(), (std::vector<double>{0, 1, 2}));
    auto pair = withKeyframes({key(KeyframeProperty::scale, 1, 5), key(KeyframeProperty::scale, 1, 7)});
    EXPECT_EQ(pair.value(KeyframeProperty::scale, 1), 5);
    EXPECT_EQ(pair.value(KeyframeProperty::scale, 1.1), 7);
}

TEST(TimelineSegment, RampSamplesFifteenPerSecondAndStaysBounded) {
    auto s = withKeyframes({key(KeyframeProperty::scale, 0, 1, KeyframeEasing::easeIn), key(KeyframeProperty::scale, 1, 2)});
    EXPECT_EQ(s.rampSampleTimes().size(), 16u);
    auto linear = withKeyframes({key(KeyframeProperty::scale, 0, 1), key(KeyframeProperty::scale, 1, 2)});
    EXPECT_EQ(linear.rampSampleTimes(), (std::vector<double>{0, 1}));
    auto shortRamp = withKeyframes({key(KeyframeProperty::scale, 2, 1, KeyframeEasing::easeIn), key(KeyframeProperty::scale, 2.1, 2)});
    EXPECT_EQ(shortRamp.rampSampleTimes().size(), 3u);
    auto tiny = withKeyframes({key(KeyframeProperty::scale, 2, 1, KeyframeEasing::easeIn), key(KeyframeProperty::scale, 2.05, 2)});
    EXPECT_EQ(tiny.rampSampleTimes().size(), 2u);
    // A stored time of 1e9 would ask for 1.5e10 samples; the count is bounded.
    auto huge = withKeyframes({key(KeyframeProperty::scale, 0, 1, KeyframeEasing::easeIn), key(KeyframeProperty::scale, 1e9, 2)});
    EXPECT_EQ(huge.rampSampleTimes().size(), static_cast<std::size_t>(TimelineSegment::kMaxRampSamples + 1));
}

TEST(TimelineSegment, CustomGeometryHasATolerance) {
    TimelineSegment s = withKeyframes({});
    s.scale = 1.00005;
    EXPECT_FALSE(s.hasCustomGeometry());
    s.scale = 1.001;
    EXPECT_TRUE(s.hasCustomGeometry());
    TimelineSegment keyed = withKeyframes({key(KeyframeProperty::scale, 0, 1)});
    EXPECT_TRUE(keyed.hasCustomGeometry());
}

} // namespace
} // namespace rediv
