#include <gtest/gtest.h>

#include "editing/pending_edit.h"
#include "support/test_support.h"
#include "timeline/speed_curve.h"

namespace rediv {
namespace {

using K = PendingEdit::Kind;

const UUID kA = *UUID::parse("0A1B2C3D-0000-4000-8000-000000000001");
const UUID kB = *UUID::parse("0A1B2C3D-0000-4000-8000-000000000002");
const URL kFile{"file:///clips/a%20b.mov"};
const SourcePiece kPiece{"file:///clips/C0012.MP4", 1.5, 4.25, kA};

ItemEdit item(ItemEdit::Value value) { return ItemEdit{std::move(value)}; }

// One value of every kind, each optional filled in one row and left out in another.
std::vector<K::Value> everyKind() {
    return {
        K::Caption{12, "สวัสดี", 10.5, 13},
        K::Caption{12, std::nullopt, std::nullopt, std::nullopt},
        K::Broll{3.5, "C0012", 1.25, 2},
        K::Sfx{1, kFile, 0.5, true},
        K::Transition{std::nullopt, TransitionKind::dissolve, 0.5, {}},
        K::Transition{7.25, TransitionKind::whipPan, 0.3, {{"intensity", 0.7}}},
        K::Zoom{3.5, true},
        K::TextMotion{TextMotionTarget{TextMotionTarget::Caption{4}}, OverlayMotion::pop, std::nullopt,
                      OverlayEmphasis::karaoke},
        K::TextMotion{TextMotionTarget{TextMotionTarget::AllTitles{}}, std::nullopt, std::nullopt, std::nullopt},
        K::Sticker{2, "🔥", 1.5},
        K::PictureSticker{2, kFile, 3},
        K::OverlayMedia{2, kFile, std::nullopt},
        K::Effect{1, 2, VideoEffectKind::shake, 0.6, 1.5},
        K::Restore{"C0012", 4, 6.5, std::nullopt},
        K::Title{0, 3, "หัวข้อ|บรรทัดสอง", TitleStyle::hookCard, 72},
        K::StockBroll{kB, 5, kFile, 2},
        K::LevelSpeech{},
        K::AudioClips{{kA, kB}, 0.8, 0.25, std::nullopt},
        K::Reorder{{kPiece, SourcePiece{"file:///clips/b.mov", 0, 2, std::nullopt}}},
        K::SetLayer{LayerItemRef::overlay(kA), LayerTarget::newRowAbove(kB), 9},
        K::MoveLayer{kB, true},
        K::RetypeText{kA, "ข้อความใหม่", 2},
        K::ReplaceText{"ครับ", "", TextFindScope::captions, false},
        K::MuteRange{1, 2.5},
        K::SoundRange{1, 2, SoundRangeAction{SoundRangeAction::Gain{-6}}, SoundRangeTarget::speech, kB},
        K::SoundRange{1, 2, SoundRangeAction{SoundRangeAction::Mute{}}, SoundRangeTarget::all, std::nullopt},
        K::LaneLevel{kA, -3, false, true, -12},
        K::SoundJobKind{SoundJob{SoundJob::SplitBackground{{kA}, 3}}},
        K::SoundJobKind{SoundJob{SoundJob::FitMusicAs{MusicStyle::forward}}},
        K::SoundJobKind{SoundJob{SoundJob::VoiceIsolation{80}}},
        K::Speed{kPiece, 4, 2, std::nullopt},
        K::Speed{kPiece, 4, std::nullopt, SpeedCurvePresets::curve(SpeedCurvePreset::hero)},
        K::Color{{ColorChange{kPiece, ColorGrade{.exposure = 20}, std::optional<ColorGrade>{}}}, 3},
        K::Remove{{LayerItemRef::segment(kA), LayerItemRef::effect(kB)}, std::nullopt},
        K::Motion{MotionCommand{2.5, 3, std::nullopt, "", {}, {}, "ป้ายราคา"}},
        K::InsertFrameKind{{LayerItemRef::segment(kA)}, InsertFrame{}, false, 1},
        K::InsertFrameKind{{}, std::nullopt, true, std::nullopt},
        K::Stabilize{{kPiece}, StabilizeLevel::strong, 2},
        K::Stabilize{{kPiece}, std::nullopt, std::nullopt},
        K::VoiceOver{0, kFile},
        K::Items{item(ItemEdit::Timing{LayerItemRef::overlay(kA), 1, 2, false, 1})},
        K::Items{item(ItemEdit::Split{LayerItemRef::segment(kA), 3})},
        K::Items{item(ItemEdit::Effect{kA, 0.5, std::nullopt, VideoEffectKind::glow, 2})},
        K::Items{item(ItemEdit::NoTransition{std::nullopt})},
        K::Items{item(ItemEdit::InsertSpeed{kA, 2, std::nullopt, 1})},
        K::Items{item(ItemEdit::Row{kB, true, std::nullopt})},
        K::Items{item(ItemEdit::Group{{kA, kB}, "กลุ่ม 2", std::nullopt})},
        K::Items{item(ItemEdit::Ungroup{kA})},
        K::Items{item(ItemEdit::RenameGroup{kA, "ใหม่"})},
        K::Items{item(ItemEdit::MoveGroup{kA, 4, std::nullopt, kB, 2})},
        K::Look{LookEdit{LookEdit::Zoom{kA, ShotZoom::Move::pull, ShotZoom::Strength::strong}, std::nullopt}},
    };
}

TEST(PendingEdit, EveryKindRoundTripsThroughItsText) {
    std::set<std::string_view> seen;
    for (const K::Value& value : everyKind()) {
        PendingEdit edit = PendingEdit::make(K{value}, "ชื่อ", "เหตุผล");
        edit.note = seen.size() % 2 ? std::optional<std::string>("โน้ต") : std::nullopt;
        seen.insert(edit.kind.name());
        SCOPED_TRACE(std::string(edit.kind.name()));
        Result<std::string> text = encodeJSONText(edit);
        ASSERT_OK(text);
        Result<PendingEdit> back = decodeJSONText<PendingEdit>(*text);
        ASSERT_OK(back);
        EXPECT_EQ(*back, edit);
        EXPECT_EQ(encodeJSONText(*back).value(), *text);
    }
    EXPECT_EQ(seen.size(), 33u);
}

Result<K> readKind(std::string_view text) { return decodeJSONText<K>(text); }

TEST(PendingEdit, KindObjectNeedsExactlyOneKindKey) {
    const std::string oneKey = "Invalid number of keys found, expected one.";
    for (std::string_view text : {R"({"zoom":{"at":1,"cutIn":true},"sticker":{"at":1,"emoji":"x","duration":1}})",
                                  R"({"zooom":{"at":1,"cutIn":true}})", R"({})"}) {
        SCOPED_TRACE(std::string(text));
        Result<K> kind = readKind(text);
        ASSERT_FALSE(kind);
        EXPECT_EQ(kind.error().message, oneKey);
    }
    Result<K> zoom = readKind(R"({"zoom":{"at":3.5,"cutIn":true},"other":1})");
    ASSERT_OK(zoom);
    EXPECT_EQ(zoom->value, K::Value(K::Zoom{3.5, true}));
}

TEST(PendingEdit, ReadsOnlyTheExactForm) {
    struct Row {
        const char* text;
        bool ok;
    };
    const Row rows[] = {
        {R"({"levelSpeech":{}})", true},
        {R"({"levelSpeech":null})", false},
        {R"({"transition":{"kind":"dissolve","seconds":0.5}})", false},
        {R"({"transition":{"kind":"dissolve","seconds":0.5,"params":{}}})", true},
        {R"({"transition":{"kind":"Dissolve","seconds":0.5,"params":{}}})", false},
        {R"({"caption":{"near":12,"text":null}})", true},
        {R"({"caption":{"near":"12"}})", false},
        {R"({"caption":{"near":null}})", false},
        {R"({"soundJob":{"_0":{"splitBackground":{"ids":[]}}}})", true},
        {R"({"soundJob":{"_0":{"splitBackground":{"ids":[],"shot":2.5}}}})", false},
        {R"({"soundJob":{"_0":{"fitMusicAs":{"_0":"bed"}}}})", true},
        {R"({"soundJob":{"_0":{"fitMusicAs":{"_0":"loud"}}}})", false},
        {R"({"soundJob":{"_0":{"fitMusic":{},"extra":1}}})", true},
        {R"({"soundJob":{"_0":{"fitMusic":true}}})", false},
        {R"({"soundJob":{"_0":{"fitMusic":{},"extendMusic":{}}}})", false},
        {R"({"moveLayer":{"row":"not-a-uuid","up":true}})", false},
        {R"({"sfx":{"at":1,"url":"file:///a b.wav","oneShot":true}})", false},
        {R"({"items":{"_0":{"ungroup":{"id":"0a1b2c3d-0000-4000-8000-000000000001"},"group":{"members":[]}}}})",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(readKind(row.text).ok(), row.ok);
    }
}

TEST(PendingEdit, TimeFollowsTheKind) {
    struct Row {
        const char* kind;
        std::optional<double> time;
    };
    const Row rows[] = {
        {R"({"caption":{"near":12}})", 12},
        {R"({"caption":{"near":12,"start":10.5}})", 10.5},
        {R"({"transition":{"kind":"dissolve","seconds":0.5,"params":{}}})", std::nullopt},
        {R"({"restore":{"clip":"a","sourceStart":1,"sourceEnd":2}})", std::nullopt},
        {R"({"restore":{"clip":"a","sourceStart":1,"sourceEnd":2,"at":4}})", 4},
        {R"({"soundRange":{"start":3,"end":4,"action":{"mute":{}},"target":"all"}})", 3},
        {R"({"motion":{"_0":{"at":6,"brief":"x"}}})", 6},
        {R"({"look":{"_0":{"change":{"zoom":{"shot":"0A1B2C3D-0000-4000-8000-000000000001","move":"push","strength":"light"}}}}})", std::nullopt},
        {R"({"look":{"_0":{"change":{"zoom":{"shot":"0A1B2C3D-0000-4000-8000-000000000001","move":"push","strength":"light"}},"at":2}}})", 2},
        {R"({"items":{"_0":{"ungroup":{"id":"0A1B2C3D-0000-4000-8000-000000000001"}}}})", std::nullopt},
        {R"({"items":{"_0":{"moveGroup":{"id":"0A1B2C3D-0000-4000-8000-000000000001","at":8}}}})", 8},
        {R"({"items":{"_0":{"noTransition":{"cut":5}}}})", 5},
        {R"({"laneLevel":{"lane":"0A1B2C3D-0000-4000-8000-000000000001"}})", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Result<K> kind = readKind(row.kind);
        ASSERT_OK(kind);
        EXPECT_EQ(PendingEdit::make(*kind, "", "").time(), row.time);
    }
}

TEST(PendingEdit, WritesTheExactForm) {
    struct Row {
        K::Value kind;
        const char* text;
    };
    const Row rows[] = {
        {K::Zoom{3.5, true}, R"({"zoom":{"at":3.5,"cutIn":true}})"},
        {K::Transition{std::nullopt, TransitionKind::dissolve, 0.5, {}},
         R"({"transition":{"kind":"dissolve","params":{},"seconds":0.5}})"},
        {K::LevelSpeech{}, R"({"levelSpeech":{}})"},
        {K::SoundJobKind{SoundJob{SoundJob::FitMusicAs{MusicStyle::bed}}}, R"({"soundJob":{"_0":{"fitMusicAs":{"_0":"bed"}}}})"},
        {K::SoundRange{1, 2, SoundRangeAction{SoundRangeAction::Gain{-6}}, SoundRangeTarget::speech, std::nullopt},
         R"({"soundRange":{"action":{"gain":{"dB":-6}},"end":2,"start":1,"target":"speech"}})"},
        {K::TextMotion{TextMotionTarget{TextMotionTarget::AllCaptions{}}, std::nullopt, OverlayMotion::fade, std::nullopt},
         R"({"textMotion":{"outMotion":"fade","target":{"allCaptions":{}}}})"},
        {K::Items{item(ItemEdit::Split{LayerItemRef::segment(kA), 3})},
         R"({"items":{"_0":{"split":{"at":3,"item":{"segment":{"_0":"0A1B2C3D-0000-4000-8000-000000000001"}}}}}})"},
        {K::SetLayer{LayerItemRef::effect(kA), LayerTarget::topmost(), 2},
         R"({"setLayer":{"at":2,"item":{"effect":{"_0":"0A1B2C3D-0000-4000-8000-000000000001"}},"target":{"top":{}}}})"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(writeJSON(JSONCoding<K>::encode(K{row.kind})).value(), row.text);
    }
}

TEST(PendingEdit, RecordKeysAndIdentity) {
    const char* text = R"({"id":"0a1b2c3d-0000-4000-8000-000000000001","kind":{"levelSpeech":{}},"title":"t","detail":""})";
    Result<PendingEdit> edit = decodeJSONText<PendingEdit>(text);
    ASSERT_OK(edit);
    EXPECT_FALSE(edit->note);
    const std::string written = writeJSON(JSONCoding<PendingEdit>::encode(*edit)).value();
    EXPECT_EQ(written, R"({"detail":"","id":"0A1B2C3D-0000-4000-8000-000000000001","kind":{"levelSpeech":{}},"title":"t"})");
    EXPECT_FALSE(decodeJSONText<PendingEdit>(R"({"id":"0A1B2C3D-0000-4000-8000-000000000001","kind":{"levelSpeech":{}},"detail":""})"));

    PendingEdit a = PendingEdit::make(K{K::Zoom{1, false}}, "t", "d");
    PendingEdit b = PendingEdit::make(K{K::Zoom{1, false}}, "t", "d");
    EXPECT_NE(a, b);
    b.id = a.id;
    EXPECT_EQ(a, b);
}

} // namespace
} // namespace rediv
