#include "timeline/transition_knobs.h"

#include <cctype>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "timeline/timeline_document.h"
#include "timeline/transition_params.h"

namespace rediv {
namespace {

TEST(TransitionKnobs, WordsParseLooselyToTheirCase) {
    struct Case {
        const char* text;
        std::optional<TransitionDirection> direction;
    };
    const Case directions[] = {
        {"Zoom In", TransitionDirection::zoomIn},
        {"zoom-in", TransitionDirection::zoomIn},
        {"ZOOMIN", TransitionDirection::zoomIn},
        {"in", TransitionDirection::zoomIn},
        {"out", TransitionDirection::zoomOut},
        {"anti-clockwise", TransitionDirection::counterClockwise},
        {" cw ", TransitionDirection::clockwise},
        {"ทวนเข็ม", TransitionDirection::counterClockwise},
        {"sideways", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : directions)
        EXPECT_EQ(parseTransitionDirection(c.text), c.direction) << c.text;

    EXPECT_EQ(parseTransitionEasing("ตามแบบ"), std::nullopt);
    EXPECT_EQ(parseTransitionEasing("default"), TransitionEasing::automatic);
    EXPECT_EQ(parseTransitionEasing("none"), TransitionEasing::automatic);
    EXPECT_EQ(parseTransitionEasing("ease out"), TransitionEasing::snappy);
    EXPECT_EQ(parseTransitionEasing("ease"), TransitionEasing::easeInOut);
    EXPECT_EQ(parseTransitionEasing("ease in out"), TransitionEasing::easeInOut);
    EXPECT_EQ(parseTransitionEasing("เร่ง-ผ่อน"), TransitionEasing::easeInOut);
    EXPECT_EQ(parseTransitionTint("orange"), TransitionTint::warm);
    EXPECT_EQ(parseTransitionTint("gold"), TransitionTint::warm);
    EXPECT_EQ(parseTransitionTint("อุ่น"), TransitionTint::warm);
    EXPECT_EQ(parseTransitionTint("dark"), TransitionTint::black);
    EXPECT_EQ(parseTransitionTint(""), std::nullopt);
}

TEST(TransitionKnobs, EveryNameAndLabelParsesBack) {
    for (TransitionEasing easing : allTransitionEasings) {
        EXPECT_EQ(parseTransitionEasing(aiName(easing)), easing) << aiName(easing);
        if (easing != TransitionEasing::automatic) {
            EXPECT_EQ(parseTransitionEasing(label(easing)), easing) << label(easing);
        }
    }
    for (TransitionDirection direction : allTransitionDirections) {
        EXPECT_EQ(parseTransitionDirection(aiName(direction)), direction) << aiName(direction);
        EXPECT_EQ(parseTransitionDirection(label(direction)), direction) << label(direction);
    }
    for (TransitionTint tint : allTransitionTints) {
        EXPECT_EQ(parseTransitionTint(aiName(tint)), tint);
        EXPECT_EQ(parseTransitionTint(label(tint)), tint);
    }
    // Spelled with random capitals, spaces and hyphens inside, a name still parses.
    std::mt19937 random(27);
    for (int round = 0; round < 200; ++round) {
        const TransitionDirection direction = allTransitionDirections[random() % allTransitionDirections.size()];
        std::string noisy;
        for (char c : std::string(aiName(direction))) {
            noisy += random() % 2 ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            if (random() % 3 == 0)
                noisy += random() % 2 ? "-" : " ";
        }
        EXPECT_EQ(parseTransitionDirection(noisy), direction) << noisy;
    }
}

TEST(TransitionKnobs, CodesOutsideTheirRangeGiveNothing) {
    EXPECT_FALSE(transitionDirection(0));
    EXPECT_FALSE(transitionDirection(9));
    EXPECT_FALSE(transitionEasing(6));
    EXPECT_FALSE(transitionEasing(-1));
    EXPECT_FALSE(transitionTint(3));
    EXPECT_EQ(transitionDirection(8), TransitionDirection::counterClockwise);
}

TEST(TransitionKnobs, CurvesAreClampedAndShaped) {
    for (TransitionEasing easing : allTransitionEasings) {
        EXPECT_NEAR(curve(easing, -0.3), 0, 1e-12) << aiName(easing);
        EXPECT_NEAR(curve(easing, std::nan("")), 0, 1e-12) << aiName(easing);
        EXPECT_NEAR(curve(easing, 1.7), 1, 1e-12) << aiName(easing);
    }
    EXPECT_NEAR(curve(TransitionEasing::bounce, 0.8), 1.0465, 1e-4);
    EXPECT_NEAR(curve(TransitionEasing::snappy, 0.5), 0.9697, 1e-4);
    EXPECT_EQ(curve(TransitionEasing::snappy, 1), 1);
    EXPECT_NEAR(curve(TransitionEasing::smooth, 0.5), 0.5, 1e-12);
    EXPECT_NEAR(curve(TransitionEasing::easeInOut, 0.5), 0.5, 1e-12);
}

TEST(TransitionParams, ReadersFallBackToTheKindsDefaults) {
    const TransitionParams none;
    EXPECT_EQ(intensity(none), 1.0);
    EXPECT_EQ(blur(none), 0.7);
    EXPECT_EQ(easing(TransitionKind::zoom, none), TransitionEasing::automatic);
    EXPECT_EQ(tint(TransitionKind::flashBright, none), TransitionTint::white);
    EXPECT_EQ(direction(TransitionKind::spin, none), TransitionDirection::clockwise);
    EXPECT_EQ(direction(TransitionKind::blinds, none), TransitionDirection::left);
    EXPECT_EQ(direction(TransitionKind::dissolve, none), std::nullopt);
    EXPECT_EQ(direction(TransitionKind::slideUp, (TransitionParams{{"direction", 1}})), TransitionDirection::up);

    EXPECT_EQ(intensity({{"intensity", 1.7}}), 1.0);
    EXPECT_EQ(intensity({{"intensity", -0.2}}), 0.0);
    EXPECT_EQ(intensity({{"intensity", std::nan("")}}), 0.0);
    EXPECT_EQ(blur({{"blur", 2}}), 1.0);

    EXPECT_EQ(easing(TransitionKind::zoom, {{"easing", 4.9}}), TransitionEasing::bounce);
    EXPECT_EQ(easing(TransitionKind::zoom, {{"easing", 6}}), TransitionEasing::automatic);
    EXPECT_EQ(easing(TransitionKind::zoom, {{"easing", -1}}), TransitionEasing::automatic);
    EXPECT_EQ(easing(TransitionKind::zoom, {{"easing", 1e300}}), TransitionEasing::automatic);
    EXPECT_EQ(easing(TransitionKind::glitch, {{"easing", 2}}), TransitionEasing::automatic);
    EXPECT_FALSE(TransitionTiming::isEased(TransitionKind::glitch, {{"easing", 2}}));
    EXPECT_TRUE(TransitionTiming::isEased(TransitionKind::zoom, {{"easing", 2}}));

    EXPECT_EQ(direction(TransitionKind::spin, {{"direction", 7}}), TransitionDirection::clockwise);
    EXPECT_EQ(direction(TransitionKind::spin, {{"direction", 8}}), TransitionDirection::counterClockwise);
    EXPECT_EQ(direction(TransitionKind::spin, {{"direction", 2}}), TransitionDirection::clockwise);
    EXPECT_EQ(direction(TransitionKind::stretch, {{"direction", 2}}), TransitionDirection::left);
    EXPECT_EQ(tint(TransitionKind::flashBright, {{"tint", 2}}), TransitionTint::warm);
    EXPECT_EQ(tint(TransitionKind::dipWhite, {{"tint", 2}}), TransitionTint::white);
}

TEST(TransitionParams, TimingFallsBackToTheKindsOwnCurve) {
    auto own = [](double t) { return t * t; };
    EXPECT_EQ(TransitionTiming::value(0.5, TransitionKind::zoom, {}, own), 0.25);
    EXPECT_EQ(TransitionTiming::value(0.5, TransitionKind::zoom, {{"easing", 5}}, own), 0.5);
    EXPECT_EQ(TransitionTiming::value(0.5, TransitionKind::dipBlack, {{"easing", 5}}, own), 0.25);
}

TEST(TransitionParams, KindFacts) {
    EXPECT_EQ(defaultSeconds(TransitionKind::dipBlack), 0.8);
    EXPECT_EQ(defaultSeconds(TransitionKind::glitch), 0.4);
    EXPECT_EQ(group(TransitionKind::blurDissolve), TransitionGroup::basic);
    EXPECT_TRUE(usesBlur(TransitionKind::flip));
    EXPECT_FALSE(usesIntensity(TransitionKind::flip));
    EXPECT_FALSE(supportsEasing(TransitionKind::flashCut));
    EXPECT_EQ(kinds(TransitionGroup::light),
              (std::vector{TransitionKind::flashCut, TransitionKind::lightLeak, TransitionKind::flashBright,
                           TransitionKind::filmBurn}));
    std::size_t grouped = 0;
    for (TransitionGroup g : allTransitionGroups) {
        grouped += kinds(g).size();
        EXPECT_EQ(transitionGroupFromRaw(rawValue(g)), g);
    }
    EXPECT_EQ(grouped, kTransitionKindCount);
    EXPECT_EQ(label(TransitionGroup::zoomSpin), "ซูม-หมุน");
    EXPECT_EQ(siblings(TransitionKind::wipeUp).size(), 4u);
    EXPECT_TRUE(siblings(TransitionKind::spin).empty());
    EXPECT_TRUE(directions(TransitionKind::slide).empty());
    for (TransitionKind kind : allTransitionKinds()) {
        for (TransitionDirection d : directions(kind))
            EXPECT_TRUE(d != TransitionDirection::zoomIn && d != TransitionDirection::zoomOut);
    }
}

TEST(TransitionParams, KnobTexts) {
    EXPECT_EQ(aiKnobs(TransitionKind::spin), "direction: cw|ccw");
    EXPECT_EQ(aiKnobs(TransitionKind::flashBright), "tint: white|black|warm");
    EXPECT_EQ(aiKnobs(TransitionKind::slideBlur), "direction: left|right|up|down");
    EXPECT_EQ(aiKnobs(TransitionKind::slide), "");
    EXPECT_EQ(aiKnobs(TransitionKind::dissolve), "");
    for (TransitionKind kind : allTransitionKinds()) {
        const std::string knobs = aiKnobs(kind);
        EXPECT_EQ(knobs.find("intensity"), std::string::npos);
        EXPECT_EQ(knobs.find("easing"), std::string::npos);
        EXPECT_EQ(knobs.find("blur"), std::string::npos);
    }
    EXPECT_EQ(paramBrief(TransitionKind::zoom, {{"easing", 3}, {"intensity", 0.5}}), "easing=snappy intensity=0.50");
    EXPECT_EQ(paramBrief(TransitionKind::zoom, {{"intensity", 0.9995}}), "");
    EXPECT_EQ(paramBrief(TransitionKind::spin, {{"direction", 7}}), "");
    EXPECT_EQ(paramBrief(TransitionKind::spin, {{"direction", 8}}), "direction=ccw");
    EXPECT_EQ(paramBrief(TransitionKind::flashBright, {{"tint", 2}}), "tint=warm");
    EXPECT_EQ(paramSummary(TransitionKind::zoom, {{"easing", 2}, {"intensity", 0.6}}), "เร่ง-ผ่อน · แรง 60%");
    EXPECT_EQ(paramSummary(TransitionKind::flashBright, {{"tint", 1}}), "ดำ");
}

TEST(TransitionParams, CleanedNormalisesAndIsIdempotent) {
    const TransitionParams cleaned = TimelineDocument::cleaned(
        {{"easing", 0}, {"direction", 2.5}, {"intensity", 3}, {"other", 7}, {"blur", INFINITY}, {"tint", NAN}});
    EXPECT_EQ(cleaned, (TransitionParams{{"direction", 3}, {"intensity", 1}, {"other", 7}}));
    EXPECT_EQ(TimelineDocument::cleaned({{"easing", 0.4}}), TransitionParams{});

    const char* keys[] = {"intensity", "easing", "direction", "tint", "blur", "other"};
    const double values[] = {0, 0.4, -0.5, 0.5, 1.5, 2.5, -3, 1e300, NAN, INFINITY, -INFINITY, 7.49, 4.999};
    std::mt19937 random(35);
    for (int round = 0; round < 500; ++round) {
        TransitionParams params;
        for (int n = random() % 6; n > 0; --n)
            params[keys[random() % std::size(keys)]] = values[random() % std::size(values)];
        const TransitionParams once = TimelineDocument::cleaned(params);
        EXPECT_EQ(TimelineDocument::cleaned(once), once);
        for (const auto& [key, value] : once)
            EXPECT_TRUE(std::isfinite(value)) << key;
    }
}

} // namespace
} // namespace rediv
