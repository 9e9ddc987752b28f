#include "soundmix/sfx_cues.h"
#include "support/test_support.h"
#include "timeline/document_builders.h"

namespace rediv {
namespace {

using SC = SoundCategory;
using Group = ShortFormRules::ContentGroup;
using test::makeSegment;

// Two shots cut at 4.0 s, the first leaving with `kind`.
TimelineDocument oneCut(TransitionKind kind, double seconds = 0.5) {
    TimelineDocument d = test::mainTrackDocument({4, 6});
    d.tracks[0].segments[0].transitionKind = kind;
    d.tracks[0].segments[0].transitionOutSeconds = seconds;
    return d;
}

LearnedCut::SoundHabit habit(std::optional<SC> category, bool onCuts = false) {
    LearnedCut::SoundHabit h;
    h.category = category;
    h.onCuts = onCuts;
    return h;
}

OverlayItem title(double start, TitleStyle style, const std::string& text = "สวัสดี") {
    OverlayItem item;
    item.kind = OverlayKind::text;
    item.start = start;
    item.titleStyle = style;
    item.text = text;
    return item;
}

struct Expected {
    double time;
    SC category;
    std::string reason;
};

void expectCues(const std::vector<SFXCues::Cue>& got, const std::vector<Expected>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].time, want[i].time, 1e-9);
        EXPECT_EQ(got[i].category, want[i].category);
        EXPECT_EQ(got[i].reason, want[i].reason);
    }
}

const std::string kSlide(label(TransitionKind::slide));

TEST(SFXCuesPlan, TransitionCuesFollowTheLearnedCategory) {
    struct Row {
        const char* name;
        TransitionKind kind;
        std::optional<LearnedCut::SoundHabit> learned;
        std::vector<Expected> cues;
    };
    const Row rows[] = {
        {"SlideGetsAWhoosh", TransitionKind::slide, std::nullopt, {{3.88, SC::whoosh, "ทรานซิชัน " + kSlide}}},
        {"DissolveGetsNothing", TransitionKind::dissolve, std::nullopt, {}},
        {"LearnedImpact", TransitionKind::slide, habit(SC::impact),
         {{4.0, SC::impact, "ทรานซิชัน " + kSlide + " (ตามสูตรตัด)"}}},
        {"LearnedRiserStartsEarly", TransitionKind::slide, habit(SC::riser),
         {{3.5, SC::riser, "ทรานซิชัน " + kSlide + " (ตามสูตรตัด)"}}},
        {"LearnedWhooshIsThePlainWhoosh", TransitionKind::slide, habit(SC::whoosh),
         {{3.88, SC::whoosh, "ทรานซิชัน " + kSlide}}},
        {"LearnedPopIsNoCutCategory", TransitionKind::slide, habit(SC::pop), {{3.88, SC::whoosh, "ทรานซิชัน " + kSlide}}},
        {"Flash", TransitionKind::flashCut, std::nullopt,
         {{3.88, SC::whoosh, "แสงวาบ " + std::string(label(TransitionKind::flashCut))}}},
        {"Hit", TransitionKind::glitch, std::nullopt,
         {{4.0, SC::impact, "ภาพแตก " + std::string(label(TransitionKind::glitch))}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectCues(SFXCues::plan(oneCut(row.kind), Group::general, {}, row.learned), row.cues);
    }
}

TEST(SFXCuesPlan, LearnedCutsAddLowRankCuesOnHardCutsOnly) {
    TimelineDocument d = test::mainTrackDocument({3, 3, 3, 3});
    d.tracks[0].segments[1].transitionKind = TransitionKind::glitch;
    d.tracks[0].segments[1].transitionOutSeconds = 0.3;
    expectCues(SFXCues::plan(d, Group::general, {}, habit(SC::click, true)),
               {{3, SC::click, "รอยตัด (ตามสูตรตัด)"},
                {6, SC::impact, "ภาพแตก " + std::string(label(TransitionKind::glitch))},
                {9, SC::click, "รอยตัด (ตามสูตรตัด)"}});
    expectCues(SFXCues::plan(d, Group::general, {}, habit(SC::click, false)),
               {{6, SC::impact, "ภาพแตก " + std::string(label(TransitionKind::glitch))}});
}

TEST(SFXCuesPlan, HitChosenBeforeACrowdingWhoosh) {
    TimelineDocument d = test::mainTrackDocument({4, 0.3, 6});
    // A slide at 4.0 and a glitch at 4.3.
    d.tracks[0].segments[0].transitionKind = TransitionKind::slide;
    d.tracks[0].segments[0].transitionOutSeconds = 0.1;
    d.tracks[0].segments[1].transitionKind = TransitionKind::glitch;
    d.tracks[0].segments[1].transitionOutSeconds = 0.1;
    expectCues(SFXCues::plan(d, Group::general),
               {{4.3, SC::impact, "ภาพแตก " + std::string(label(TransitionKind::glitch))}});
}

TEST(SFXCuesPlan, TitlesByStyleAndGroup) {
    struct Row {
        const char* name;
        std::vector<OverlayItem> titles;
        Group group;
        std::vector<Expected> cues;
    };
    OverlayItem sticker = title(2, TitleStyle::plain);
    sticker.label = "สติกเกอร์ หัวใจ";
    const Row rows[] = {
        {"ThirdTitlePopRefused",
         {title(2, TitleStyle::banner, "ก"), title(10, TitleStyle::banner, "ข"), title(20, TitleStyle::banner, "ค")},
         Group::general,
         {{2, SC::pop, "ไตเติล ก"}, {10, SC::pop, "ไตเติล ข"}}},
        {"TwoPriceTags",
         {title(2, TitleStyle::priceTag, "99"), title(10, TitleStyle::strikePrice, "199")},
         Group::sell,
         {{2, SC::money, "ราคา 99"}, {10, SC::pop, "ราคา 199"}}},
        {"PlainTitleInAFoodVideo", {title(2, TitleStyle::plain)}, Group::food, {}},
        {"PlainTitleElsewhere", {title(2, TitleStyle::plain, "ป้าย")}, Group::talk, {{2, SC::click, "ป้าย ป้าย"}}},
        {"RibbonInAFoodVideo", {title(2, TitleStyle::ribbon, "อร่อย")}, Group::food, {{2, SC::click, "ป้าย อร่อย"}}},
        {"StepNumber", {title(2, TitleStyle::stepNumber, "1")}, Group::teach, {{2, SC::sparkle, "ขั้นที่ 1"}}},
        {"HookCardHasNoCue", {title(2, TitleStyle::hookCard)}, Group::general, {}},
        {"TooEarly", {title(0.03, TitleStyle::banner)}, Group::general, {}},
        {"LineBreakBecomesASpace", {title(2, TitleStyle::banner, "บรรทัด\nสอง")}, Group::general,
         {{2, SC::pop, "ไตเติล บรรทัด สอง"}}},
        {"CutToTwentyFourCharacters", {title(2, TitleStyle::banner, "ที่" + std::string(23, 'a') + "bc")},
         Group::general, {{2, SC::pop, "ไตเติล ที่" + std::string(23, 'a')}}},
        {"StickerPops", {sticker}, Group::food, {{2, SC::pop, "สติกเกอร์ หัวใจ"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TimelineDocument d = test::mainTrackDocument({30});
        d.overlays = row.titles;
        expectCues(SFXCues::plan(d, row.group), row.cues);
    }
}

TEST(SFXCuesPlan, OpeningBurstIntoSpeech) {
    // Four silent half-second shots, then a shot that speaks.
    std::vector<TimelineSegment> shots;
    for (int i = 0; i < 4; ++i)
        shots.push_back(test::makeShot("file:///c/silent.mp4", i, 0.5));
    shots.push_back(test::makeShot("file:///c/talk.mp4", 0, 5));
    TimelineDocument d = test::shotsDocument(shots);
    d.speechSpans["/c/silent.mp4"] = {};
    d.speechSpans["/c/talk.mp4"] = {{0.5, 4.0}};
    expectCues(SFXCues::plan(d, Group::talk), {{0.38, SC::whoosh, "ตัดรัว"}, {2.0, SC::impact, "จบช่วงตัดรัว → เริ่มพูด"}});

    // A one-second shot first: the burst no longer opens the video.
    shots.insert(shots.begin(), test::makeShot("file:///c/talk.mp4", 0, 1.0));
    d = test::shotsDocument(shots);
    d.speechSpans["/c/silent.mp4"] = {};
    d.speechSpans["/c/talk.mp4"] = {{0.5, 4.0}};
    expectCues(SFXCues::plan(d, Group::talk), {{1.38, SC::whoosh, "ตัดรัว"}});
}

TEST(SFXCuesPlan, PanelsAndVideoEffects) {
    TimelineDocument d = test::mainTrackDocument({30});
    OverlayItem ground;
    ground.kind = OverlayKind::image;
    ground.label = "แผงบน · พื้น";
    ground.start = 2;
    OverlayItem badge = ground;
    badge.id = UUID::random();
    badge.label = "แผงบน · โลโก้";
    badge.start = 6;
    badge.inMotion = OverlayMotion::zoom;
    OverlayItem still = badge;
    still.id = UUID::random();
    still.start = 12;
    still.inMotion = OverlayMotion::fade;
    d.overlays = {ground, badge, still};
    d.effects.push_back(VideoEffect::make(VideoEffectKind::shake, 20));
    VideoEffect cutAway = VideoEffect::make(VideoEffectKind::flashWhite, 25);
    cutAway.cutAway = OverlayCutAway{};
    d.effects.push_back(cutAway);
    expectCues(SFXCues::plan(d, Group::general),
               {{1.95, SC::whoosh, "แผงบนเข้า"},
                {6, SC::pop, "แผงบน: โลโก้"},
                {20, SC::impact, std::string(VideoEffectKinds::label(VideoEffectKind::shake))}});
}

TEST(SFXCuesPlan, ExistingEffectsCrowdCandidates) {
    const std::vector<SFXPolicy::Placed> existing{{3.5, SC::pop}};
    EXPECT_TRUE(SFXCues::plan(oneCut(TransitionKind::slide), Group::general, existing).empty());
    const std::vector<SFXPolicy::Placed> far{{1.0, SC::pop}};
    EXPECT_EQ(SFXCues::plan(oneCut(TransitionKind::slide), Group::general, far).size(), 1u);
}

} // namespace
} // namespace rediv
