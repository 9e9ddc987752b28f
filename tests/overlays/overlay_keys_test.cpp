#include "overlays/overlay_keys.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace rediv {
namespace {

using namespace OverlayKeys;
constexpr auto X = KeyframeProperty::offsetX;
constexpr auto Opacity = KeyframeProperty::opacity;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

Keyframe key(KeyframeProperty property, double time, double value, KeyframeEasing easing = KeyframeEasing::linear) {
    Keyframe k;
    k.property = property;
    k.time = time;
    k.value = value;
    k.easing = easing;
    return k;
}

OverlayItem image(double start = 10, double duration = 5) {
    OverlayItem item;
    item.start = start;
    item.duration = duration;
    item.centerX = 0.4;
    return item;
}

std::vector<std::pair<double, double>> timesAndValues(const std::vector<Keyframe>& keys) {
    std::vector<std::pair<double, double>> out;
    for (const Keyframe& k : keys)
        out.emplace_back(k.time, k.value);
    return out;
}

TEST(OverlayKeys, ValuesBetweenKeysFollowTheEarlierKeysEasing) {
    OverlayItem item = image();
    EXPECT_DOUBLE_EQ(keyValue(item, Opacity, 2), 1); // still value
    item.keyframes = {key(Opacity, 3, 10), key(Opacity, 1, 0)};
    for (auto [t, want] : {std::pair{0.5, 0.0}, {2.0, 5.0}, {4.0, 10.0}})
        EXPECT_DOUBLE_EQ(keyValue(item, Opacity, t), want) << t;
    item.keyframes = {key(Opacity, 1, 0, KeyframeEasing::easeIn), key(Opacity, 3, 10)};
    EXPECT_DOUBLE_EQ(keyValue(item, Opacity, 2), 1.25);
    item.keyframes = {key(Opacity, 1, 0), key(Opacity, 1, 10)};
    EXPECT_DOUBLE_EQ(keyValue(item, Opacity, 1), 0);
    EXPECT_DOUBLE_EQ(keyValue(item, Opacity, 1.5), 10);
}

TEST(OverlayKeys, SettingKeys) {
    struct Case {
        const char* name;
        std::vector<Keyframe> keys;
        double t;
        std::vector<std::pair<double, double>> want;
    };
    const Case cases[] = {
        {"first key starts from the still value", {}, 2, {{0, 0.4}, {2, 0.7}}},
        {"first key near the start", {}, 0.01, {{0.01, 0.7}}},
        {"a key within the snap changes", {key(X, 1, 0.1)}, 1.015, {{1, 0.7}}},
        {"a key past the snap is added", {key(X, 1, 0.1)}, 1.02, {{1, 0.1}, {1.02, 0.7}}},
        {"before the item: at 0", {key(X, 1, 0.1)}, -3, {{1, 0.1}, {0, 0.7}}},
        {"past the end: at the end", {key(X, 1, 0.1)}, 9, {{1, 0.1}, {5, 0.7}}},
        {"a time that is no number changes nothing", {key(X, 1, 0.1)}, kNaN, {{1, 0.1}}},
        {"an endless time changes nothing", {key(X, 1, 0.1)}, kInf, {{1, 0.1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayItem item = image();
        if (!c.keys.empty())
            item.keyframes = c.keys;
        setKey(item, X, c.t, 0.7);
        EXPECT_EQ(item.keyframes ? timesAndValues(*item.keyframes) : decltype(c.want){}, c.want);
    }
    OverlayItem item = image();
    setKey(item, X, 2, kNaN);
    EXPECT_FALSE(item.keyframes);
}

TEST(OverlayKeys, NoKeyIsStoredBeforeZeroOnAnItemOfNegativeLength) {
    OverlayItem item = image(10, -2);
    setKey(item, X, 1, 0.7);
    ASSERT_TRUE(item.keyframes);
    for (const Keyframe& k : *item.keyframes)
        EXPECT_GE(k.time, 0);
    TimelineSegment s;
    s.duration = 4;
    s.keyframes = {key(Opacity, 2, 1)};
    const std::optional<TimelineSegment> set = setting(s, Opacity, 0.5, -0.00005); // just before, within tolerance
    ASSERT_TRUE(set);
    EXPECT_EQ(timesAndValues(set->keyframes), (std::vector<std::pair<double, double>>{{2, 1}, {0, 0.5}}));
}

TEST(OverlayKeys, ToggleRemovesTheLastKeyAndTheList) {
    OverlayItem item = image();
    item.keyframes = {key(Opacity, 2, 0.3)};
    EXPECT_FALSE(toggleKey(item, Opacity, 2.01));
    EXPECT_FALSE(item.keyframes);
    EXPECT_TRUE(toggleKey(item, Opacity, 0));
    ASSERT_TRUE(item.keyframes);
    EXPECT_EQ(timesAndValues(*item.keyframes), (std::vector<std::pair<double, double>>{{0, 1}}));
}

TEST(OverlayKeys, SplitKeepsTheValuesAtTheCutAndAtOldKeys) {
    OverlayItem item = image();
    item.keyframes = {key(X, 1, 0), key(X, 3, 10), key(Opacity, 2, 0.5)};
    auto [left, right] = keyframesSplit(item, 2);
    ASSERT_TRUE(left && right);
    // Opacity's key at the cut itself goes to neither side; each side gets a
    // fresh key per keyed property (offsetX first: the set is ordered).
    EXPECT_EQ(timesAndValues(*left), (std::vector<std::pair<double, double>>{{1, 0}, {2, 5}, {2, 0.5}}));
    EXPECT_EQ(timesAndValues(*right), (std::vector<std::pair<double, double>>{{1, 10}, {0, 5}, {0, 0.5}}));
    EXPECT_EQ(keyframesSplit(image(), 2),
              std::pair(std::optional<std::vector<Keyframe>>{}, std::optional<std::vector<Keyframe>>{}));
}

TEST(OverlayKeys, PlaceKeysOnlyAtAPlayheadInsideTheItem) {
    OverlayItem item = image(10, 5);
    item.keyframes = {key(X, 0, 0.2), key(X, 5, 0.6)};
    const OverlayItem keyed = item;
    place(item, 0.9, 0.3, 15.5);
    EXPECT_EQ(item.keyframes, keyed.keyframes);
    EXPECT_DOUBLE_EQ(item.centerX, 0.4);
    EXPECT_DOUBLE_EQ(item.centerY, 0.3); // the vertical axis has no keys
    place(item, 0.9, kNaN, 15.00005);
    EXPECT_DOUBLE_EQ(item.keyframes->back().value, 0.9);
    EXPECT_DOUBLE_EQ(item.centerY, 0.3);
}

TEST(OverlayKeys, SetKeyedWritesKeysOrStillValues) {
    OverlayItem caption = OverlayItem::makeText("ซับ", 0, 3);
    caption.kind = OverlayKind::caption;
    setKeyed(caption, KeyframeProperty::rotation, 30, std::nullopt);
    EXPECT_FALSE(caption.rotation);
    setKeyed(caption, KeyframeProperty::scale, 1.2, std::nullopt);
    EXPECT_FALSE(caption.keyframes);

    OverlayItem picture = image();
    setKeyed(picture, KeyframeProperty::rotation, 30, std::nullopt);
    EXPECT_EQ(picture.rotation, 30);
    setKeyed(picture, KeyframeProperty::rotation, 370, std::nullopt);
    EXPECT_EQ(picture.rotation, 10);
    setKeyed(picture, KeyframeProperty::rotation, kNaN, std::nullopt);
    EXPECT_EQ(picture.rotation, 10);
    setKeyed(picture, KeyframeProperty::scale, 1.2, 0);
    ASSERT_TRUE(picture.keyframes);
    EXPECT_DOUBLE_EQ(keyValue(picture, KeyframeProperty::scale, 0), 1.2);
}

TEST(OverlayKeys, SegmentSettingKeysOnlyInsideTheSegment) {
    TimelineSegment s;
    s.timelineStart = 10;
    s.duration = 4;
    std::optional<TimelineSegment> set = setting(s, Opacity, 0.5, 0);
    ASSERT_TRUE(set);
    EXPECT_DOUBLE_EQ(set->opacity, 0.5);
    s.keyframes = {key(Opacity, 1, 1)};
    EXPECT_FALSE(setting(s, Opacity, 0.5, 9));
    set = setting(s, Opacity, 0.5, 11.025);
    ASSERT_TRUE(set);
    EXPECT_EQ(timesAndValues(set->keyframes), (std::vector<std::pair<double, double>>{{1, 0.5}}));
    EXPECT_FALSE(setting(s, Opacity, kInf, 11));
}

} // namespace
} // namespace rediv
