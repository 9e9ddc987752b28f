#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/json_value.h"
#include "soundmix/sound_report.h"
#include "support/test_support.h"
#include "timeline/document_builders.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using test::makeSegment;
using test::makeTrack;

std::vector<float> sine(double seconds, double peakDBFS) {
    const double amplitude = std::pow(10.0, peakDBFS / 20);
    const std::size_t frames = static_cast<std::size_t>(seconds * 48000);
    std::vector<float> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        float v = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 997 * double(i) / 48000));
        out[2 * i] = v;
        out[2 * i + 1] = v;
    }
    return out;
}

TimelineSegment marked(double duration, std::function<void(TimelineSegment&)> mark) {
    TimelineSegment s = makeSegment(duration, 0, "file:///s/x.wav");
    mark(s);
    return s;
}

TEST(SoundReportLanePlan, RolesByFirstMatchingRule) {
    TimelineDocument d = test::mainTrackDocument({20});
    auto add = [&](TrackKind kind, std::vector<TimelineSegment> clips, std::function<void(TimelineTrack&)> set = {}) {
        d.tracks.push_back(makeTrack(kind, std::move(clips)));
        if (set)
            set(d.tracks.back());
    };
    add(TrackKind::overlayVideo, {makeSegment(3)});                                             // 1: no sound
    add(TrackKind::audio, {makeSegment(10)}, [](TimelineTrack& t) { t.isHidden = true; });      // 2: hidden
    add(TrackKind::audio, {});                                                                 // 3: empty
    add(TrackKind::audio, {makeSegment(10)}, [](TimelineTrack& t) { t.isMuted = true; });       // 4
    add(TrackKind::audio, {marked(3, [](auto& s) { s.voiceOver = true; s.stem = SoundStem::ambience; })}); // 5
    add(TrackKind::audio, {marked(3, [](auto& s) { s.stem = SoundStem::ambience; })});         // 6
    add(TrackKind::audio, {marked(3, [](auto& s) { s.speaker = 2; s.fromFootage = true; })});   // 7
    add(TrackKind::audio, {marked(3, [](auto& s) { s.fromFootage = true; })});                 // 8
    add(TrackKind::audio, {makeSegment(10)}, [](TimelineTrack& t) { t.musicStyle = MusicStyle::forward; }); // 9
    add(TrackKind::audio, {makeSegment(10)}, [](TimelineTrack& t) {
        t.musicStyle = MusicStyle::forward;
        t.forward = ForwardDuck{-2, -8, DuckSpeed::soft};
    });                                                                                        // 10
    add(TrackKind::audio, {makeSegment(10)});                                                  // 11
    add(TrackKind::audio, {makeSegment(5.9)});                                                 // 12

    using G = SoundReport::Group;
    const std::vector<SoundReport::LanePlan> expected{
        {0, "เสียงในคลิปภาพ", G::speech},
        {4, "เอฟเฟกต์", G::none},
        {5, "เสียงพากย์", G::speech},
        {6, "บรรยากาศ", G::room},
        {7, "ผู้พูด 2", G::speech},
        {8, "เสียงพูด", G::speech},
        {9, "เพลง (เพลงเด่น · เบาลงตอนพูด: ตอนไม่มีพูด -2 LU เทียบเสียงพูด · ตอนพูดเบาลง 8 dB · ปกติ · style forward)",
         G::music},
        {10, "เพลง (เพลงเด่น · เบาลงตอนพูด: ตอนไม่มีพูด -2 LU เทียบเสียงพูด · ตอนพูดเบาลง 8 dB · นุ่ม · style forward)",
         G::music},
        {11, "เพลง (เพลงคลอ · style bed)", G::music},
        {12, "เอฟเฟกต์", G::none},
    };
    EXPECT_EQ(SoundReport::lanePlan(d), expected);
}

TEST(SoundReportLane, SettingsAndSoloLoudness) {
    TimelineDocument d = test::mainTrackDocument({5});
    d.tracks[0].volume = 0;
    d.tracks[0].duckDB = -8;
    d.tracks[0].duckedByVoice = true;
    SoundReport::Lane silent = SoundReport::lane({0, "r", SoundReport::Group::speech}, d, {});
    EXPECT_EQ(silent.volumeDB, -60);
    EXPECT_EQ(silent.lufs, -120);
    EXPECT_EQ(silent.duckDB, -8.0);
    d.tracks[0].volume = 1;
    const std::vector<float> tone = sine(3, -20);
    SoundReport::Lane loud = SoundReport::lane({0, "r", SoundReport::Group::speech}, d, tone);
    EXPECT_EQ(loud.volumeDB, 0);
    EXPECT_NEAR(loud.lufs, -20, 0.2);
}

TEST(SoundReportAssemble, MeasuresShotsByGroup) {
    // Shots: 0.2 s (too short), an ignored one, then 2 s: the third is shot 3.
    TimelineDocument d = test::mainTrackDocument({0.2, 1, 2});
    d.tracks[0].segments[1].state = SegmentState::ignored;
    d.tracks[0].segments[2].label = "พูด";
    d.relayout();
    d.tracks.push_back(makeTrack(TrackKind::audio, {marked(1, [](auto& s) { s.speaker = 1; s.timelineStart = 0.5; }),
                                                    marked(1, [](auto& s) { s.speaker = 2; s.timelineStart = 1; }),
                                                    marked(1, [](auto& s) { s.speaker = 3; s.timelineStart = 2.2; })}));
    const std::vector<float> speech = sine(3, -20);
    const std::vector<float> music = sine(3, -40);
    SoundReport report = SoundReport::assemble(d, speech, {}, speech, music, music, false, true);
    ASSERT_EQ(report.shots.size(), 1u);
    const SoundReport::Shot& shot = report.shots[0];
    EXPECT_EQ(shot.number, 3);
    EXPECT_NEAR(shot.start, 0.2, 1e-12);
    EXPECT_NEAR(shot.end, 2.2, 1e-12);
    EXPECT_EQ(shot.label, "พูด");
    EXPECT_NEAR(shot.speechLUFS, -20, 0.2);
    // A sine's RMS over both channels: 3.01 dB under its peak.
    EXPECT_NEAR(shot.speechHighDB, -23.01, 0.02);
    EXPECT_NEAR(shot.floorDB, -23.01, 0.02);
    EXPECT_FALSE(shot.ambienceLUFS);
    ASSERT_TRUE(shot.musicLUFS);
    EXPECT_NEAR(*shot.musicLUFS, -40, 0.2);
    EXPECT_NEAR(shot.peakDB, -20, 0.05);
    EXPECT_EQ(shot.speakers, 2); // touching at 2.2 does not count
    EXPECT_NEAR(report.mixLUFS, -20, 0.2);
    EXPECT_EQ(report.engine, SoundReport::Engine::preview);
}

TEST(SoundReportAssemble, SilentSpeechAndShortRenders) {
    TimelineDocument d = test::mainTrackDocument({2, 0.35});
    SoundReport report = SoundReport::assemble(d, {}, {}, std::vector<float>(96000 * 3, 0.0f), {}, {}, false, false);
    ASSERT_EQ(report.shots.size(), 2u);
    EXPECT_EQ(report.shots[0].speechLUFS, -120);
    EXPECT_EQ(report.shots[0].speechHighDB, -140);
    EXPECT_EQ(report.shots[0].floorDB, -140);
    EXPECT_EQ(report.shots[0].gapDB(), 0);
    EXPECT_EQ(report.shots[1].speechLUFS, -120);
    EXPECT_EQ(report.mixLUFS, -120);
    EXPECT_EQ(report.mixPeakDB, -120);
}

TEST(SoundReportAssemble, SilencesAreLongPausesInSpeech) {
    TimelineDocument music;
    music.tracks.push_back(makeTrack(TrackKind::audio, {makeSegment(10)}));
    SoundReport report = SoundReport::assemble(music, {}, {}, {}, {}, {}, false, false);
    EXPECT_TRUE(report.shots.empty());
    EXPECT_EQ(report.silences, (std::vector<TimeRange>{{0, 10}}));
    music.tracks[0].segments[0].duration = 1.4;
    EXPECT_TRUE(SoundReport::assemble(music, {}, {}, {}, {}, {}, false, false).silences.empty());

    TimelineDocument spoken;
    spoken.tracks.push_back(makeTrack(TrackKind::audio, {makeSegment(9.5)}));
    spoken.tracks.push_back(makeTrack(TrackKind::audio, {marked(3, [](auto& s) { s.voiceOver = true; s.timelineStart = 2; }),
                                                         marked(3, [](auto& s) { s.voiceOver = true; s.timelineStart = 6; })}));
    EXPECT_EQ(SoundReport::assemble(spoken, {}, {}, {}, {}, {}, false, false).silences,
              (std::vector<TimeRange>{{0, 2}}));
}

TEST(SoundReportAssemble, TimesThatAreNotNumbersAreSkipped) {
    TimelineDocument d = test::mainTrackDocument({2});
    d.tracks[0].isMagnetic = false;
    d.tracks[0].segments[0].timelineStart = std::numeric_limits<double>::infinity();
    d.tracks[0].segments.push_back(makeSegment(1e300, 1e300));
    const std::vector<float> tone = sine(1, -20);
    SoundReport report = SoundReport::assemble(d, tone, {}, tone, tone, tone, true, true);
    ASSERT_EQ(report.shots.size(), 1u);
    EXPECT_EQ(report.shots[0].speechLUFS, -120);
}

std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

SoundReport smallReport() {
    SoundReport report;
    report.mixLUFS = -14.2;
    report.mixPeakDB = -1.26;
    report.engine = SoundReport::Engine::ffmpeg;
    report.lanes.push_back({"วิดีโอ", "เสียงในคลิปภาพ", 0, false, false, std::nullopt, -16.3});
    report.lanes.push_back({"ดนตรี", "เพลง (เพลงคลอ · style bed)", -6.02, true, true, std::nullopt, -75});
    SoundReport::Shot shot;
    shot.number = 3;
    shot.start = 0.0125;
    shot.end = 2.5;
    shot.label = repeated("ก่", 40);
    shot.speechLUFS = -18.44;
    shot.speechHighDB = -20;
    shot.floorDB = -32;
    shot.musicLUFS = -30.06;
    shot.peakDB = -0.4;
    shot.speakers = 2;
    report.shots.push_back(shot);
    report.silences = {{2.5, 6}};
    return report;
}

TEST(SoundReportForms, GoldenJSON) {
    Result<std::string> text = writeJSON(smallReport().json(-14.7));
    ASSERT_OK(text);
    EXPECT_EQ(*text,
              R"j({"lanes":[{"duck_db":null,"ducked":false,"lufs":-16.3,"muted":false,"name":"วิดีโอ","role":"เสียงในคลิปภาพ","volume_db":0},)j"
              R"j({"duck_db":null,"ducked":true,"lufs":-75,"muted":true,"name":"ดนตรี","role":"เพลง (เพลงคลอ · style bed)","volume_db":-6.02}],)j"
              R"j("measured_with":"ffmpeg","mix_lufs":-14.2,"mix_peak_db":-1.26,)j"
              R"j("shots":[{"ambience_lufs":null,"end_ms":2500,"floor_db":-32,"gap_db":12,"label":")j" +
                  repeated("ก่", 40) +
                  R"j(","music_lufs":-30.06,"peak_db":-0.4,"shot":3,"speakers":2,"speech_high_db":-20,"speech_lufs":-18.44,"start_ms":13}],)j"
                  R"j("silences_ms":[[2500,6000]],"target_lufs":-14.7})j");
}

TEST(SoundReportForms, GoldenThaiText) {
    const std::string expected =
        "รายงานเสียง (วัดจากเสียงที่ ffmpeg ผสมตามกราฟเดียวกับตอนส่งออกด้วย EBU R128 — ระดับ เลือน "
        "และการหลบเสียงรวมแล้ว · ms บนไทม์ไลน์):\n"
        "รวมทั้งคลิป -14.2 LUFS · พีค -1.3 dBFS · เป้าตอนส่งออก -14 LUFS (แอป master ให้ตรงเป้าเองตอนส่งออก)\n"
        "แถวเสียง (บน → ล่าง):\n"
        "- “วิดีโอ”: เสียงในคลิปภาพ · เฟดเดอร์ +0.0 dB · เล่นเดี่ยว -16.3 LUFS\n"
        "- “ดนตรี”: เพลง (เพลงคลอ · style bed) · เฟดเดอร์ -6.0 dB · เล่นเดี่ยว เงียบ · ปิดอยู่ · หลบเสียงพูด (ค่าตั้งต้น)\n"
        "ต่อช็อต [n] start–end ms: เสียงพูด LUFS · เสียงพูดดัง/เบา (p90/p10 ของช่วง 100 ms) · ห่างกัน dB "
        "(ต่ำกว่า ~15 dB = เสียงรอบข้างกลบเสียงพูด) · บรรยากาศ · เพลง · พีค:\n"
        "[3] 13–2500 “" +
        repeated("ก่", 30) +
        "”: เสียงพูด -18.4 LUFS · ดัง -20 / เบา -32 dB → ห่าง 12 dB · เพลง -30.1 LUFS · พีค -0.4 dBFS ⚠︎ แตก · 2 คนพูด\n"
        "ช่วงไม่มีเสียงพูด ≥ 1.5 วิ (เพลง/บรรยากาศดังขึ้นได้): 2500–6000\n"
        "มาตรฐานที่ใช้ (kit rule #30): เพลงตอนพูด ≈ เสียงพูด −12 LU · บรรยากาศใต้เสียงพูด −12 ถึง −20 dB · "
        "เสียงพูดแต่ละช็อตต่างกันไม่เกิน ~3 LU";
    EXPECT_EQ(smallReport().text(-14.7), expected);
}

TEST(SoundReportForms, EmptyReportAndEdges) {
    SoundReport report;
    report.mixLUFS = -70.0;
    report.mixPeakDB = -120;
    const std::string text = report.text(-14);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
    EXPECT_NE(text.find("รวมทั้งคลิป เงียบ · "), std::string::npos);
    EXPECT_NE(text.find("ไม่มีช่วงเงียบยาว (≥ 1.5 วิ) — มีเสียงพูดตลอด"), std::string::npos);
    report.mixLUFS = -69.96;
    EXPECT_NE(report.text(-14).find("รวมทั้งคลิป -70.0 LUFS"), std::string::npos);

    SoundReport::Shot shot;
    shot.number = 1;
    shot.peakDB = -0.5;
    shot.speakers = 1;
    shot.speechHighDB = -140;
    shot.floorDB = -140;
    report.shots.push_back(shot);
    report.lanes.push_back({"v", "r", 0, false, true, -8.0, -20});
    const std::string withShot = report.text(-14);
    EXPECT_NE(withShot.find("[1] 0–0: "), std::string::npos);
    EXPECT_EQ(withShot.find("แตก"), std::string::npos);
    EXPECT_EQ(withShot.find("คนพูด"), std::string::npos);
    EXPECT_NE(withShot.find("· หลบเสียงพูด -8 dB"), std::string::npos);
}

} // namespace
} // namespace rediv
