#include "editing/sound_ops.h"
#include "sound_documents.h"

#include "colour_documents.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using EditOpApplier::ReorderRefusal;
using test::op;

using test::audioClip;
using test::audioLane;

// Main shots 0–5 (own sound) and 5–10 (sound moved to a clip-sound lane),
// an ambience lane, a voice-over lane and a 10 s music lane.
TimelineDocument soundDocument() {
    TimelineDocument d;
    TimelineTrack main;
    main.kind = TrackKind::primaryVideo;
    main.name = "วิดีโอ";
    main.isMagnetic = true;
    main.includesSourceAudio = true;
    main.segments = {audioClip(0, 5), audioClip(5, 5)};
    main.segments[1].sourceStart = 5;
    main.segments[1].audioMuted = true;
    d.tracks.push_back(main);
    TimelineSegment moved = audioClip(5, 5);
    moved.sourceStart = 5;
    moved.fromFootage = true;
    d.tracks.push_back(audioLane("เสียงจากคลิป", {moved}));
    TimelineSegment room = moved;
    room.id = UUID::random();
    room.stem = SoundStem::ambience;
    d.tracks.push_back(audioLane("บรรยากาศ", {room}));
    TimelineSegment voice = audioClip(0, 3, "file:///v/vo.wav");
    voice.voiceOver = true;
    d.tracks.push_back(audioLane("เสียงพากย์", {voice}));
    d.tracks.push_back(audioLane("เพลงประกอบ", {audioClip(0, 8, "file:///m/song.mp3")}));
    return d;
}

std::string outcome(const std::string& json, const TimelineDocument& d) {
    auto built = EditOpApplier::soundProposal(op(json), d);
    if (const auto* refusal = std::get_if<ReorderRefusal>(&built))
        return refusal->message;
    return std::get<PendingEdit>(built).title;
}

TEST(SoundOps, TitlesAndRefusals) {
    const TimelineDocument d = soundDocument();
    const std::pair<std::string, std::string> cases[] = {
        {R"({"op":"sound_range","start_ms":1000,"end_ms":1000})", "sound_range ไม่มีช่วงเวลา"},
        {R"({"op":"sound_range","start_ms":1000})", "sound_range ไม่มีช่วงเวลา"},
        {R"({"op":"sound_range","start_ms":65000,"end_ms":70500,"target":"all"})", "ปิดเสียง ทุกแถว 1:05–1:10"},
        {R"({"op":"sound_range","start_ms":0,"end_ms":2000,"target":"Speech"})", "ปิดเสียง เสียงพูด 0:00–0:02"},
        {R"({"op":"sound_range","start_ms":0,"end_ms":2000,"target":"rain"})", "ปิดเสียง เสียงพูด 0:00–0:02"},
        {R"({"op":"sound_range","start_ms":0,"end_ms":2000,"target":"ambience"})", "ปิดเสียง บรรยากาศ 0:00–0:02"},
        {R"({"op":"sound_range","start_ms":0,"end_ms":2000,"action":"GAIN","gain_db":-50})",
         "ลดเสียง 40 dB เสียงพูด 0:00–0:02"},
        {R"({"op":"sound_range","start_ms":0,"end_ms":2000,"action":"gain","gain_db":30})",
         "เพิ่มเสียง 12 dB เสียงพูด 0:00–0:02"},
        {R"({"op":"sound_range","start_ms":0,"end_ms":2000,"action":"gain"})", "ปิดเสียง เสียงพูด 0:00–0:02"},
        {R"({"op":"sound_range","start_ms":0,"end_ms":2000,"lane":"music","target":"ambience"})",
         "ปิดเสียง เพลงประกอบ 0:00–0:02"},
        {R"({"op":"sound_range","start_ms":0,"end_ms":2000,"lane":"กลอง"})", "ไม่พบแถวเสียง “กลอง”"},
        {R"({"op":"lane_level","volume_db":3})", "lane_level: ไม่พบแถวเสียง “?”"},
        {R"({"op":"lane_level","lane":"กลอง","volume_db":3})", "lane_level: ไม่พบแถวเสียง “กลอง”"},
        {R"({"op":"lane_level","lane":"music"})", "lane_level music: ไม่มีค่าที่จะเปลี่ยน"},
        {R"({"op":"lane_level","lane":"music","duck_db":-12})", "แถว เพลงประกอบ: หลบลึก -12 dB"},
        {R"({"op":"lane_level","lane":"music","volume_db":30})", "แถว เพลงประกอบ: ระดับ +30.0 dB"},
        {R"({"op":"lane_level","lane":"music","volume_db":-3,"mute":false,"duck":true,"duck_db":-50})",
         "แถว เพลงประกอบ: ระดับ -3.0 dB · เปิดเสียง · หลบเสียงพูด · หลบลึก -50 dB"},
        {R"({"op":"split_background","shot":1})", "แยกเสียงพื้นหลัง ช็อต [1]"},
        {R"({"op":"split_background"})", "แยกเสียงพื้นหลัง ทุกช็อต (2 คลิป)"},
        {R"({"op":"split_background","shot":9})", "แยกเสียงพื้นหลัง: ไม่มีคลิปเสียงพูดที่ยังไม่ได้แยก ในช็อต [9]"},
        {R"({"op":"split_speakers","shot":2})", "แยกตามคนพูด ช็อต [2]"},
        {R"({"op":"split_speakers"})", "แยกตามคนพูด 1 คลิป"},
        {R"({"op":"split_speakers","shot":1})",
         "แยกตามคนพูด: ต้องแยกเสียงออกจากคลิปก่อน (split_background หรือคลิกขวา แยกเสียง)"},
        {R"({"op":"voice_isolation"})", "ตัดเสียงรอบข้าง 70% + ปรับเสียงพูด"},
        {R"({"op":"voice_isolation","strength_pct":33.7})", "ตัดเสียงรอบข้าง 33% + ปรับเสียงพูด"},
        {R"({"op":"voice_isolation","strength_pct":150})", "ตัดเสียงรอบข้าง 100% + ปรับเสียงพูด"},
        {R"({"op":"voice_isolation","strength_pct":0})", "ปิดการตัดเสียงรอบข้าง แล้วปรับเสียงพูดใหม่"},
        {R"({"op":"fit_music","style":" Loud "})",
         "เพลงเด่น · เบาลงตอนพูด (เสียงพูด −2 LU ตอนไม่มีพูด เบาลง 8 dB ตอนพูด)"},
        {R"({"op":"fit_music","style":"คลอ"})", "เพลงคลอ — ปรับเพลงให้พอดีกับเสียงพูด (−12 LU ตอนพูด)"},
        {R"({"op":"fit_music","style":"jazz"})", "ปรับเพลงให้พอดีกับเสียงพูด (−12 LU ตอนพูด)"},
        {R"({"op":"extend_music"})", "ต่อเพลงให้พอดีคลิป"},
        {R"({"op":"Fit_Music"})", "ไม่รู้จัก op Fit_Music"},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(outcome(json, d), expected);
    }
}

TEST(SoundOps, PayloadsHoldTheClampedValues) {
    const TimelineDocument d = soundDocument();
    auto proposal = [&](const std::string& json) {
        auto built = EditOpApplier::soundProposal(op(json), d);
        EXPECT_TRUE(std::holds_alternative<PendingEdit>(built)) << json;
        return std::get<PendingEdit>(built);
    };
    const PendingEdit range =
        proposal(R"({"op":"sound_range","start_ms":65000,"end_ms":70500,"action":"gain","gain_db":-50,"reason":"ดัง"})");
    const auto& kind = std::get<PendingEdit::Kind::SoundRange>(range.kind.value);
    EXPECT_EQ(kind.start, 65.0);
    EXPECT_EQ(kind.end, 70.5);
    EXPECT_EQ(kind.action, SoundRangeAction{SoundRangeAction::Gain{-40}});
    EXPECT_EQ(kind.target, SoundRangeTarget::speech);
    EXPECT_FALSE(kind.lane);
    EXPECT_EQ(range.detail, "ดัง");
    EXPECT_FALSE(range.note);

    const PendingEdit level = proposal(R"({"op":"lane_level","lane":"music","volume_db":30,"duck_db":-60})");
    const auto& levelKind = std::get<PendingEdit::Kind::LaneLevel>(level.kind.value);
    EXPECT_EQ(levelKind.lane, d.tracks[4].id);
    EXPECT_EQ(levelKind.volumeDB, 20.0);
    EXPECT_EQ(levelKind.ducked, true);
    EXPECT_EQ(levelKind.duckDB, -40.0);
    EXPECT_FALSE(levelKind.muted);

    const PendingEdit isolation = proposal(R"({"op":"voice_isolation","strength_pct":33.7})");
    const auto& isolationJob = std::get<PendingEdit::Kind::SoundJobKind>(isolation.kind.value).value;
    EXPECT_NEAR(std::get<SoundJob::VoiceIsolation>(isolationJob.value).strength, 0.337, 1e-12);
    EXPECT_EQ(isolation.detail, "Apple Voice Isolation ในเครื่อง ไม่เสียเงิน · ⌘Z ย้อนได้");

    const PendingEdit split = proposal(R"({"op":"split_background","reason":"ลมแรง"})");
    const auto& splitJob = std::get<PendingEdit::Kind::SoundJobKind>(split.kind.value).value;
    const auto& background = std::get<SoundJob::SplitBackground>(splitJob.value);
    EXPECT_EQ(background.ids, (std::vector<UUID>{d.tracks[0].segments[0].id, d.tracks[1].segments[0].id}));
    EXPECT_FALSE(background.shot);
    EXPECT_EQ(split.detail, "ลมแรง");

    const PendingEdit speakers = proposal(R"({"op":"split_speakers","reason":"สองคน"})");
    EXPECT_EQ(speakers.detail, "สองคน · ถอดเสียงระบุคนพูดด้วย ElevenLabs — แอปบอกราคาก่อนทำ");
}

TEST(SoundOps, MusicOpsRefuseWithoutMusicToWorkOn) {
    TimelineDocument d = soundDocument();
    d.tracks[4].segments[0].duration = 5; // too short for a bed; still a music-lane clip
    EXPECT_EQ(outcome(R"({"op":"fit_music"})", d), "ปรับเพลง: ยังไม่มีเพลงประกอบบนไทม์ไลน์");
    d.tracks[4].segments[0].duration = 10; // fills the picture exactly
    EXPECT_EQ(outcome(R"({"op":"extend_music"})", d), "ต่อเพลง: เพลงยาวพอดีคลิปอยู่แล้ว หรือยังไม่มีเพลงประกอบ");
}

TEST(SoundOps, PlannerTakesOnlyTheSoundOps) {
    const TimelineDocument d = soundDocument();
    EditOpPlan plan;
    EXPECT_TRUE(EditOpApplier::planSoundOp(op(R"({"op":"voice_isolation"})"), d, plan));
    EXPECT_TRUE(EditOpApplier::planSoundOp(op(R"({"op":"lane_level"})"), d, plan));
    EXPECT_FALSE(EditOpApplier::planSoundOp(op(R"({"op":"set_color"})"), d, plan));
    EXPECT_EQ(plan.pending.size(), 1u);
    EXPECT_EQ(plan.skipped, std::vector<std::string>{"lane_level: ไม่พบแถวเสียง “?”"});
}

} // namespace
} // namespace rediv
