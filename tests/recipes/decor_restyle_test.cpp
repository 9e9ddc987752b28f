#include "recipes/decor_template.h"

#include "recipes/recipes_fixture.h"
#include "timeline/cut_transitions.h"
#include "timeline/document_builders.h"

namespace rediv {
namespace {

using test::addRow;
using test::expectInvariants;
using test::makeSegment;
using test::mainTrackDocument;

bool noFonts(std::string_view) { return false; }

const DecorTemplate& named(std::string_view id) {
    for (const DecorTemplate& t : DecorTemplate::all()) {
        if (t.id == id)
            return t;
    }
    ADD_FAILURE() << id;
    return DecorTemplate::all().front();
}

DecorTemplateOutcome restyle(const DecorTemplate& t, TimelineDocument& doc, const SFXCuePlanner& cues = {}) {
    DecorTemplateOutcome outcome = t.restyle(doc, cues, noFonts);
    expectInvariants(doc);
    return outcome;
}

OverlayItem caption(double start) {
    OverlayItem item = OverlayItem::makeText("คำ", start, 1);
    item.kind = OverlayKind::caption;
    item.fontName = "Prompt";
    item.centerY = 0.23;
    return item;
}

OverlayItem title(double start, const std::string& label = "หัวข้อ") {
    OverlayItem item = OverlayItem::makeText("ลดราคา", start, 2);
    item.label = label;
    item.fontSizePct = 0.05;
    item.centerY = 0.4;
    return item;
}

TEST(DecorRestyle, CaptionsAreCountedEvenWhenAlreadyStyled) {
    TimelineDocument doc = mainTrackDocument({30});
    for (double at : {1.0, 2.0, 3.0})
        doc.overlays.push_back(caption(at));
    DecorTemplateOutcome outcome = restyle(named("talk.note-card"), doc);
    ASSERT_FALSE(outcome.changed.empty());
    EXPECT_EQ(outcome.changed.front(), "ซับ 3 บรรทัด: ฟอนต์ Prompt สูงจากขอบล่าง 23%");

    TimelineDocument bare = mainTrackDocument({30});
    DecorTemplateOutcome none = restyle(named("talk.note-card"), bare);
    EXPECT_TRUE(none.changed.empty());
}

TEST(DecorRestyle, TitlesTakeTheTemplateLook) {
    TimelineDocument doc = mainTrackDocument({30});
    doc.overlays.push_back(title(1));
    doc.overlays.push_back(title(4, "สติกเกอร์ ดาว"));
    doc.overlays.push_back(title(6, "แผงบน \u00B7 หัวข้อ"));
    OverlayItem card = title(8);
    card.titleStyle = TitleStyle::hookCard;
    doc.overlays.push_back(card);
    const TimelineDocument before = doc;

    DecorTemplateOutcome outcome = restyle(named("talk.gold-keyword"), doc);
    const OverlayItem& styled = doc.overlays[0];
    EXPECT_EQ(styled.titleStyle, TitleStyle::glowKeyword);
    EXPECT_EQ(styled.fillColorHex, "FFD84A");
    EXPECT_EQ(styled.accentColorHex, "FFB020");
    EXPECT_EQ(styled.fontName, "Kanit");
    EXPECT_GE(styled.fontSizePct, 0.075);
    EXPECT_EQ(styled.centerY, 0.4);
    EXPECT_EQ(doc.overlays[1], before.overlays[1]);
    EXPECT_EQ(doc.overlays[2], before.overlays[2]);
    EXPECT_EQ(doc.overlays[3].titleStyle, TitleStyle::hookCard);
    EXPECT_EQ(doc.overlays[3].fontSizePct, 0.05);
    EXPECT_EQ(doc.overlays[3].fontName, "Kanit");
    EXPECT_EQ(outcome.changed,
              (std::vector<std::string>{"ไตเติล 2 ชิ้น: ฟอนต์ Kanit สไตล์" + std::string(label(TitleStyle::glowKeyword))}));

    // A second pass finds nothing left to change.
    DecorTemplateOutcome again = restyle(named("talk.gold-keyword"), doc);
    EXPECT_TRUE(again.changed.empty());
}

TEST(DecorRestyle, PopRaisesSmallTitlesAndKeepsTheirHeight) {
    TimelineDocument doc = mainTrackDocument({30});
    doc.overlays.push_back(title(1));
    restyle(named("food.review-fast"), doc);
    EXPECT_EQ(doc.overlays[0].titleStyle, TitleStyle::pop);
    EXPECT_GE(doc.overlays[0].fontSizePct, 0.075);
    EXPECT_EQ(doc.overlays[0].centerY, 0.4);
}

// A main track of five shots whose first four joins carry 0.3 s transitions.
TimelineDocument joins(TransitionKind kind, double lastJoin = 0.0005) {
    TimelineDocument doc = mainTrackDocument({3, 3, 3, 3, 3, 3});
    for (std::size_t i = 0; i < 4; ++i) {
        doc.tracks[0].segments[i].transitionOutSeconds = 0.3;
        doc.tracks[0].segments[i].transitionKind = kind;
    }
    doc.tracks[0].segments[4].transitionOutSeconds = lastJoin;
    return doc;
}

TEST(DecorRestyle, CutOnlyTakesEveryTransitionOut) {
    TimelineDocument doc = joins(TransitionKind::dissolve);
    DecorTemplateOutcome outcome = restyle(named("talk.letterbox"), doc);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(doc.tracks[0].segments[i].transitionOutSeconds, 0);
        EXPECT_EQ(doc.tracks[0].segments[i].provenance, Provenance::manual);
    }
    EXPECT_EQ(doc.tracks[0].segments[4].transitionOutSeconds, 0.0005);
    EXPECT_EQ(outcome.changed.front(), "เอาทรานซิชันออก 4 จุด (ตัดตรง)");
}

TEST(DecorRestyle, SoftKeepsSoftKindsAndSwapsOthers) {
    TimelineDocument doc = joins(TransitionKind::dissolve);
    doc.tracks[0].segments[1].transitionKind = TransitionKind::zoomPunch;
    DecorTemplateOutcome outcome = restyle(named("food.info-card"), doc);
    EXPECT_EQ(doc.tracks[0].segments[0].transitionKind, TransitionKind::dissolve);
    EXPECT_DOUBLE_EQ(doc.tracks[0].segments[0].transitionOutSeconds, 0.4);
    EXPECT_EQ(doc.tracks[0].segments[1].transitionKind, TransitionKind::dissolve);
    EXPECT_EQ(doc.tracks[0].segments[1].provenance, Provenance::manual);
    EXPECT_EQ(outcome.changed, (std::vector<std::string>{"ทรานซิชัน 4 จุด: จางนุ่ม"}));

    TimelineDocument noMain;
    noMain.tracks.push_back(test::makeTrack(TrackKind::audio, {makeSegment(20)}));
    DecorTemplateOutcome untouched;
    DecorTemplate::restyleTransitions(noMain, untouched, {TransitionPlan::Mode::soft, {}, std::nullopt}, "x");
    EXPECT_TRUE(untouched.changed.empty());
}

TEST(DecorRestyle, ClosestKindsByFamily) {
    using K = TransitionKind;
    EXPECT_EQ(CutTransitions::closest(K::glitch, {K::dissolve, K::cameraShake, K::flashCut}), K::cameraShake);
    EXPECT_EQ(CutTransitions::closest(K::dissolve, {K::zoomPunch, K::ripple}), K::ripple);
    EXPECT_EQ(CutTransitions::closest(K::blurDissolve, TransitionPlan::punchyKinds()), K::zoomPunch);
    EXPECT_EQ(CutTransitions::closest(K::whipPan, {}), std::nullopt);
}

// A 45-second document with one-second sound effects at the given times.
TimelineDocument withEffects(const std::vector<double>& times) {
    TimelineDocument doc = mainTrackDocument({45});
    std::vector<TimelineSegment> effects;
    for (double at : times)
        effects.push_back(makeSegment(1, at, "file:///sfx/pop.wav"));
    std::sort(effects.begin(), effects.end(),
              [](const TimelineSegment& a, const TimelineSegment& b) { return a.timelineStart < b.timelineStart; });
    if (!effects.empty())
        addRow(doc, TrackKind::audio, effects);
    return doc;
}

TEST(DecorRestyle, SoundEffectsAreTrimmedToTheCap) {
    TimelineDocument doc = withEffects({1, 5, 9, 13, 17, 21, 25, 29});
    DecorTemplateOutcome outcome;
    DecorTemplate::restyleSounds(doc, outcome, {SFXPlan::Mode::sparse, std::nullopt}, ShortFormRules::ContentGroup::talk);
    expectInvariants(doc);
    std::vector<double> kept;
    for (const TimelineSegment& s : doc.tracks[1].segments)
        kept.push_back(s.timelineStart);
    EXPECT_EQ(kept, (std::vector<double>{1, 5, 9, 13, 17}));
    EXPECT_EQ(outcome.changed, (std::vector<std::string>{"เสียงประกอบเหลือ 5 เสียง (น้อยๆ) \u2014 เอาออก 3"}));

    TimelineDocument two = withEffects({2, 4});
    DecorTemplateOutcome none = restyle(named("talk.letterbox"), two);
    EXPECT_TRUE(two.tracks[1].segments.empty());
    EXPECT_EQ(none.changed, (std::vector<std::string>{"เอาเสียงประกอบออก 2 เสียง (ไม่ใช้ SFX)"}));
}

TEST(DecorRestyle, RemovedSoundEffectsLeaveNoGroupBehind) {
    TimelineDocument doc = withEffects({1, 30});
    std::optional<UUID> group = doc.makeGroup({doc.tracks[1].segments[1].id, doc.tracks[0].segments[0].id}, "คู่");
    ASSERT_TRUE(group);
    DecorTemplateOutcome outcome;
    DecorTemplate::restyleSounds(doc, outcome, {SFXPlan::Mode::sparse, 0.2}, ShortFormRules::ContentGroup::talk);
    EXPECT_EQ(doc.tracks[1].segments.size(), 1u);
    EXPECT_TRUE(doc.groups.empty());
    expectInvariants(doc);
}

TEST(DecorRestyle, PlannedCuesForADocumentWithoutEffects) {
    TimelineDocument doc = withEffects({});
    const TimelineDocument before = doc;
    auto planner = [](const TimelineDocument&, ShortFormRules::ContentGroup group) {
        EXPECT_EQ(group, ShortFormRules::ContentGroup::food);
        std::vector<SFXCues::Cue> cues;
        for (auto [time, rank] : {std::pair{30.0, 0}, {10.0, 2}, {20.0, 0}, {5.0, 1}, {40.0, 2}})
            cues.push_back({time, SoundCategory::pop, "จังหวะ", rank, false});
        return cues;
    };
    DecorTemplateOutcome outcome;
    DecorTemplate::restyleSounds(doc, outcome, {SFXPlan::Mode::sparse, 0.6}, ShortFormRules::ContentGroup::food,
                                 planner);
    std::vector<double> times;
    for (const SFXCues::Cue& cue : outcome.sfxCues)
        times.push_back(cue.time);
    EXPECT_EQ(times, (std::vector<double>{5, 20, 30}));
    EXPECT_TRUE(outcome.changed.empty());
    EXPECT_EQ(doc, before);
}

TEST(DecorRestyle, MusicLengthAndLaterChoices) {
    TimelineDocument withMusic = mainTrackDocument({75});
    addRow(withMusic, TrackKind::audio, {makeSegment(70, 0, "file:///music/bed.mp3")});
    DecorTemplateOutcome letterbox = restyle(named("talk.letterbox"), withMusic);
    EXPECT_EQ(letterbox.musicMood, std::nullopt);
    EXPECT_EQ(letterbox.recipeOnly,
              (std::vector<std::string>{"ไม่มีเพลง: ตอน AI ตัดรอบหน้าจะไม่ใส่เพลง (เพลงที่มีอยู่ยังอยู่ ลบเองได้)",
                                        "ความยาวเป้าหมาย 60 วิ (ตอนนี้ 75 วิ): ใช้ตอน AI ตัดรอบหน้า",
                                        "Hook ไตเติลบรรทัดเดียว: ทำตอน AI ตัด", "ซับ 2 ภาษา: แปลตอน AI ตัด",
                                        "กรอบดำ: ทำตอน AI ตัด"}));

    TimelineDocument quiet = mainTrackDocument({61});
    DecorTemplateOutcome note = restyle(named("talk.note-card"), quiet);
    EXPECT_EQ(note.musicMood, "เรียบ นิ่ง ไม่มีร้อง");
    EXPECT_EQ(note.recipeOnly,
              (std::vector<std::string>{"ความยาวเป้าหมาย 60 วิ: ใช้ตอน AI ตัดรอบหน้า", "Hook การ์ดโน้ต: ทำตอน AI ตัด",
                                        "ซับ 2 ภาษา: แปลตอน AI ตัด", "ซูมกระแทก \u00B7 ภาพลอย: ทำตอน AI ตัด"}));

    TimelineDocument panel = mainTrackDocument({20});
    DecorTemplateOutcome top = restyle(named("teach.top-panel"), panel);
    EXPECT_EQ(top.recipeOnly.back(), "แผงบน: ทำตอน AI ตัด");
}

} // namespace
} // namespace rediv
