#include "overlays/group_keyed.h"

#include <gtest/gtest.h>

#include "timeline/overlay_item.h"
#include "timeline/timeline_segment.h"

namespace rediv {
namespace {

using P = KeyframeProperty;

Keyframe key(P property, double time, double value, KeyframeEasing easing = KeyframeEasing::linear) {
    return Keyframe{UUID::random(), property, time, value, easing};
}

TimelineSegment shot(std::vector<Keyframe> keys) {
    TimelineSegment segment;
    segment.duration = 4;
    segment.scale = 1.1;
    segment.keyframes = std::move(keys);
    return segment;
}

std::vector<std::pair<P, double>> keysOf(const std::vector<Keyframe>& keys) {
    std::vector<std::pair<P, double>> out;
    for (const Keyframe& k : keys)
        out.emplace_back(k.property, k.time);
    return out;
}

TEST(GroupKeyed, GroupTimesSnapToTheLastKeptTime) {
    const TimelineSegment segment = shot({key(P::scale, 0.04, 1), key(P::offsetX, 0, 0), key(P::scale, 0.02, 1)});
    EXPECT_EQ(GroupKeyed::groupTimes(segment), (std::vector<double>{0, 0.04}));
    OverlayItem item;
    item.keyframes = segment.keyframes;
    EXPECT_EQ(GroupKeyed::groupTimes(item), (std::vector<double>{0, 0.02, 0.04}));
    EXPECT_EQ(GroupKeyed::groupTime(segment, 0.05), 0.04);
    EXPECT_EQ(GroupKeyed::groupTime(segment, 0.5), std::nullopt);
}

TEST(GroupKeyed, AddingJoinsANewPropertyToTheGroup) {
    TimelineSegment segment =
        shot({key(P::offsetX, 0, 0.1, KeyframeEasing::easeIn), key(P::offsetX, 2, 0.3, KeyframeEasing::easeOut)});
    GroupKeyed::addGroupKey(segment, {P::scale, P::offsetX}, 1);
    EXPECT_EQ(keysOf(segment.keyframes),
              (std::vector<std::pair<P, double>>{{P::offsetX, 0}, {P::offsetX, 2}, {P::scale, 0}, {P::scale, 2},
                                                 {P::scale, 1}, {P::offsetX, 1}}));
    EXPECT_EQ(segment.keyframes[2].value, 1.1);
    EXPECT_EQ(segment.keyframes[2].easing, KeyframeEasing::easeIn);
    EXPECT_EQ(segment.keyframes[3].easing, KeyframeEasing::easeOut);
    EXPECT_EQ(segment.keyframes[4].easing, KeyframeEasing::easeIn);
    EXPECT_EQ(segment.keyframes[5].easing, KeyframeEasing::easeIn);

    const std::size_t count = segment.keyframes.size();
    GroupKeyed::addGroupKey(segment, {P::offsetX}, 1.01, {{P::offsetX, 0.9}});
    EXPECT_EQ(segment.keyframes.size(), count);
    EXPECT_EQ(segment.keyframes[5].value, 0.9);
    GroupKeyed::addGroupKey(segment, {P::rotation}, 9, {{P::rotation, NAN}});
    EXPECT_EQ(segment.keyframes.back().time, 4);
    GroupKeyed::addGroupKey(segment, {P::opacity}, -3);
    EXPECT_EQ(segment.keyframes.back().time, 0);
    const auto before = segment.keyframes;
    GroupKeyed::addGroupKey(segment, {P::opacity}, NAN);
    EXPECT_EQ(segment.keyframes, before);
}

TEST(GroupKeyed, RemovingTheLastKeyHoldsItsValue) {
    OverlayItem item;
    item.keyframes = std::vector<Keyframe>{key(P::scale, 1, 1.4)};
    GroupKeyed::removeGroupKey(item, {P::scale}, 1);
    ASSERT_TRUE(item.keyframes);
    ASSERT_EQ(item.keyframes->size(), 1u);
    EXPECT_EQ((*item.keyframes)[0].time, 0);
    EXPECT_EQ((*item.keyframes)[0].value, 1.4);

    item.keyframes = std::vector<Keyframe>{key(P::scale, 1, 1.0)};
    GroupKeyed::removeGroupKey(item, {P::scale}, 1);
    EXPECT_FALSE(item.keyframes);

    OverlayItem caption;
    caption.kind = OverlayKind::caption;
    caption.keyframes = std::vector<Keyframe>{key(P::rotation, 1, 30)};
    GroupKeyed::removeGroupKey(caption, {P::rotation}, 1);
    EXPECT_FALSE(caption.rotation);

    TimelineSegment segment = shot({});
    EXPECT_TRUE(GroupKeyed::toggleGroupKey(segment, groupProperties(segment), 2));
    EXPECT_EQ(segment.keyframes.size(), 4u);
    EXPECT_FALSE(GroupKeyed::toggleGroupKey(segment, groupProperties(segment), 2));
    EXPECT_TRUE(segment.keyframes.empty());
}

TEST(GroupKeyed, MovingStaysBetweenTheNeighbours) {
    auto three = [](double a, double b, double c) {
        return shot({key(P::scale, a, 1), key(P::scale, b, 1.2), key(P::scale, c, 1)});
    };
    TimelineSegment segment = three(1, 2, 3);
    EXPECT_NEAR(*GroupKeyed::moveGroupKey(segment, 2, 5), 2.96, 1e-12);
    segment = three(1, 2, 3);
    EXPECT_NEAR(*GroupKeyed::moveGroupKey(segment, 2, 0), 1.04, 1e-12);
    segment = three(1, 1.035, 1.07);
    const auto before = segment.keyframes;
    EXPECT_EQ(GroupKeyed::moveGroupKey(segment, 1.035, 3), 1.035);
    EXPECT_EQ(segment.keyframes, before);
    EXPECT_EQ(GroupKeyed::moveGroupKey(segment, 2.5, 3), std::nullopt);

    segment = three(1, 2, 3);
    GroupKeyed::setGroupEase(segment, 2.01, KeyframeEasing::easeInOut);
    EXPECT_EQ(segment.keyframes[1].easing, KeyframeEasing::easeInOut);
    EXPECT_EQ(segment.keyframes[0].easing, KeyframeEasing::linear);
    EXPECT_EQ(GroupKeyed::groupEase(segment, 1.99), KeyframeEasing::easeInOut);
}

TEST(GroupKeyed, ClearingKeepsTheLookAtTheTime) {
    OverlayItem item;
    item.duration = 4;
    item.keyframes = std::vector<Keyframe>{key(P::offsetX, 1, 0.2), key(P::opacity, 0, 0.5), key(P::offsetX, 2, 0.4),
                                           key(P::offsetY, 1, 0.1), key(P::offsetY, 2, 0.3)};
    GroupKeyed::clearGroupKeys(item, {P::offsetX, P::offsetY}, 1.5);
    EXPECT_NEAR(item.centerX, 0.3, 1e-9);
    EXPECT_NEAR(item.centerY, 0.2, 1e-9);
    ASSERT_TRUE(item.keyframes);
    EXPECT_EQ(keysOf(*item.keyframes), (std::vector<std::pair<P, double>>{{P::opacity, 0}}));
    OverlayItem card;
    card.kind = OverlayKind::text;
    card.titleStyle = TitleStyle::hookCard;
    EXPECT_EQ(groupProperties(card), (std::vector<P>{P::offsetX, P::offsetY, P::scale}));
    EXPECT_EQ(groupProperties(OverlayItem{}), (std::vector<P>{P::offsetX, P::offsetY, P::scale, P::rotation}));
}

} // namespace
} // namespace rediv
