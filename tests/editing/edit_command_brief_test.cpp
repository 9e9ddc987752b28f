#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "editing/edit_command_brief.h"
#include "timeline/source_transcripts.h"
#include "layers/layer_agent_ops.h"
#include "sound/sound_library.h"
#include "support/test_support.h"
#include "timeline/overlay_item.h"
#include "timeline/timeline_document.h"
#include "timeline/video_effect.h"

namespace rediv {
namespace {

UUID fixedID(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "%08X-0000-4000-8000-%012X", n, n);
    return *UUID::parse(text);
}

TimelineSegment segment(int id, std::string url, double sourceStart, double duration, double timelineStart,
                        std::string label = "") {
    TimelineSegment s;
    s.id = fixedID(id);
    s.sourceURL = std::move(url);
    s.sourceStart = sourceStart;
    s.duration = duration;
    s.timelineStart = timelineStart;
    s.label = std::move(label);
    return s;
}

TimelineTrack track(int id, TrackKind kind, std::string name, std::vector<TimelineSegment> segments = {}) {
    TimelineTrack t;
    t.id = fixedID(id);
    t.kind = kind;
    t.name = std::move(name);
    t.segments = std::move(segments);
    t.isItemRow = kind == TrackKind::overlayVideo && t.segments.empty();
    return t;
}

OverlayItem overlay(int id, OverlayKind kind, std::string text, double start, double duration, int row) {
    OverlayItem item;
    item.id = fixedID(id);
    item.kind = kind;
    item.text = std::move(text);
    item.start = start;
    item.duration = duration;
    item.trackID = fixedID(row);
    return item;
}

// A small scene: an ignored shot, a gap clip, two pieces of one source, a
// b-roll insert, captions, titles on a locked row, a sticker, an inset, sound
// effects, a music bed, a voice-over, a video effect, a group and two markers.
TimelineDocument sceneDocument() {
    TimelineDocument doc;
    TimelineTrack titles = track(100, TrackKind::overlayVideo, "ข้อความ");
    titles.isLocked = true;
    TimelineTrack captions = track(101, TrackKind::overlayVideo, "ซับ");
    TimelineTrack pictures = track(102, TrackKind::overlayVideo, "ภาพ");
    TimelineTrack effects = track(103, TrackKind::overlayVideo, "เอฟเฟกต์");
    TimelineTrack broll = track(104, TrackKind::overlayVideo, "ภาพแทรก",
                                {segment(20, "file:///clips/Broll%201.mov", 2, 1.5, 1.0, "มือ")});
    broll.isItemRow = false;

    TimelineSegment first = segment(1, "file:///clips/C0012.MP4", 0.5, 3.0, 0, "สวัสดีครับ");
    first.transitionOutSeconds = 0.5;
    first.transitionKind = TransitionKind::whipPan;
    TimelineSegment cut = segment(2, "file:///clips/C0012.MP4", 3.5, 2.0, 3.0, "พูดผิด");
    cut.state = SegmentState::ignored;
    TimelineSegment gap = segment(3, "dizezov-gap:///", 0, 1.0, 3.0, "ไม่แสดง");
    TimelineSegment second = segment(4, "file:///clips/C0012.MP4", 8.0, 2.0, 4.0, "ราคาพิเศษ");
    second.speed = 2;
    second.transitionOutSeconds = 0.001;
    TimelineSegment last = segment(5, "file:///clips/C0013.MP4", 0, 2.0, 6.0, "จบ");
    last.state = SegmentState::proposedCut;
    TimelineTrack main = track(105, TrackKind::primaryVideo, "หลัก", {first, cut, gap, second, last});
    main.isMagnetic = true;

    TimelineSegment whoosh = segment(30, "file:///sfx/whoosh.wav", 0, 0.5, 2.9);
    TimelineSegment pop = segment(31, "file:///sfx/pop.wav", 0, 0.25, 5.0);
    pop.audioVolume = 0.5;
    pop.audioFadeIn = 0.1;
    TimelineTrack sfx = track(106, TrackKind::audio, "เสียงประกอบ", {whoosh, pop});
    TimelineSegment bed = segment(32, "file:///music/Lofi.mp3", 0, 8.0, 0);
    TimelineTrack music = track(107, TrackKind::audio, "เพลง", {bed});
    music.isMuted = true;
    TimelineSegment voice = segment(33, "file:///vo/voice.m4a", 0, 2.0, 1.0);
    voice.voiceOver = true;
    TimelineTrack voiceLane = track(108, TrackKind::audio, "เสียงพากย์", {voice});

    doc.tracks = {titles, captions, pictures, effects, broll, main, sfx, music, voiceLane};
    doc.captionRowID = fixedID(101);
    doc.captionsFollowSpeech = false;
    doc.overlays = {
        overlay(40, OverlayKind::caption, "สวัสดีครับ", 0.2, 1.8, 101),
        overlay(41, OverlayKind::caption, "วันนี้มีของดี\nมาแนะนำ", 2.0, 2.0, 101),
        overlay(45, OverlayKind::caption, "ท้าย", 9.0, 1.0, 101),
        overlay(42, OverlayKind::text, "ลด 50%\r\nวันนี้\nเท่านั้น", 0.5, 2.0, 100),
        overlay(43, OverlayKind::text, "🔥", 4.0, 1.0, 100),
        overlay(44, OverlayKind::image, "", 1.0, 3.0, 102),
    };
    doc.overlays[3].label = "สติกเกอร์ไฟ";
    doc.overlays[4].imageURL = "file:///pictures/logo.png";
    VideoEffect shake;
    shake.id = fixedID(50);
    shake.kind = VideoEffectKind::shake;
    shake.start = 4.0;
    shake.duration = 0.5;
    shake.intensity = 0.75;
    shake.speed = 1.5;
    shake.trackID = fixedID(103);
    doc.effects = {shake};
    TimelineGroup group;
    group.id = fixedID(60);
    group.name = "กลุ่ม 1";
    group.members = {fixedID(42), fixedID(43)};
    doc.groups = {group};
    doc.markers = {TimelineMarker{fixedID(70), 2, 4.5, 5.5, "  ตรงนี้ใส่เสียง \n"},
                   TimelineMarker{fixedID(71), 1, 1.0, 1.04, ""}};
    return doc;
}

std::string goldenPath(const std::string& name) {
    return (test::sourceDir() / "tests/fixtures/editing" / name).string();
}

void expectGolden(const std::string& name, const std::string& actual) {
    const std::string path = goldenPath(name);
    if (std::getenv("REDIV_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str());
}

TEST(EditCommandBrief, SceneDocumentGolden) {
    SourceTranscripts transcripts;
    transcripts.add("C0012", {{"ขอโทษ", 3.6, 4.0}, {"ครับ", 4.0, 4.4}, {"ราคา", 6.0, 6.5}});
    std::vector<SoundEffect> sounds{
        {"/sfx/whoosh.wav", "whoosh", SoundCategory::whoosh, false, true, {}, true, {"เร็ว"}},
        {"/sfx/pop.wav", "pop", SoundCategory::pop, false, true, {}, false, {}},
        {"/sfx/pop2.wav", "pop", SoundCategory::pop, false, true, {}, false, {}},
        {"/sfx/ding.wav", "ding", SoundCategory::pop, false, true, {}, false, {}},
    };
    std::vector<MusicBed> music{{"/music/Lofi.mp3", "Lofi", true, {"chill"}}, {"/music/Rock.mp3", "Rock", false, {}}};
    const std::string brief = EditCommandBrief::text(
        sceneDocument(), sounds, transcripts,
        {{"file:///clips/C0012.MP4", 12.0}, {"file:///clips/C0014.MP4", 5.0}},
        {"file:///clips/C0012.MP4", "file:///clips/C0014.MP4"}, music);
    expectGolden("brief_scene.txt", brief);
}

TEST(EditCommandBrief, EmptyDocumentKeepsEverySection) {
    const std::string brief = EditCommandBrief::text(TimelineDocument{}, {}, {}, {}, {}, {});
    std::string layerLines;
    for (const std::string& line : layerBriefLines(TimelineDocument{}))
        layerLines += line + "\n";
    EXPECT_EQ(brief, "ความยาวไทม์ไลน์: 0 ms\n"
                     "มาร์ก: ไม่มี \u2014 ตีความคำสั่งจากทั้งไทม์ไลน์\n"
                     "ภาพหลักทั้งเส้น (เรียงตามเวลา):\n" +
                         layerLines +
                         "ภาพแทรก: ไม่มี\n"
                     "ซับ: ไม่มีบนไทม์ไลน์\n"
                     "รอยต่อภาพหลัก: ไม่มี\n"
                     "เอฟเฟกต์: ไม่มี\n"
                     "เสียงประกอบบนไทม์ไลน์: ไม่มี\n"
                     "ช่วงที่ถูกตัดออก: ไม่มี \u2014 ภาพหลักใช้ฟุตเทจครบทุกคลิป\n"
                     "คลังเสียงประกอบ: ว่าง \u2014 add_sfx ใช้ไม่ได้\n"
                     "คลังเพลงในเครื่อง: ว่าง \u2014 add_music ใส่ mood + keywords แอปจะหาเพลงจาก Mixkit "
                     "ให้ผู้ใช้ฟังและเลือก");
}

TEST(EditCommandBrief, HostileTimesSaturate) {
    EXPECT_EQ(EditCommandBrief::milliseconds(1e300), INT64_MAX);
    EXPECT_EQ(EditCommandBrief::milliseconds(-1e300), INT64_MIN);
    EXPECT_EQ(EditCommandBrief::milliseconds(std::nan("")), 0);
    EXPECT_EQ(EditCommandBrief::milliseconds(0.0005), 1);
    EXPECT_EQ(EditCommandBrief::milliseconds(-0.0005), -1);
    TimelineDocument doc;
    doc.markers = {TimelineMarker{fixedID(1), 1, std::nan(""), 1e300, ""}};
    const std::string brief = EditCommandBrief::text(doc, {}, {}, {}, {}, {});
    EXPECT_NE(brief.find("#1 ช่วง 0\u20139223372036854775807 ms"), std::string::npos) << brief;
}

TEST(EditCommandBrief, ClipNamesAndTags) {
    EXPECT_EQ(EditCommandBrief::clipName("file:///clips/C0012.MP4"), "C0012");
    EXPECT_EQ(EditCommandBrief::clipName("file:///clips/a%20b.tar.gz"), "a b.tar");
    TimelineSegment s;
    s.speed = 1.0005;
    EXPECT_EQ(speedTag(s), "");
    s.speed = 2;
    EXPECT_EQ(speedTag(s), " · ความเร็ว 2\u00D7");

    // The role of a sound clip: the voice-over, a music bed (long, on an
    // unmuted row), else none.
    TimelineDocument doc;
    TimelineTrack music = track(107, TrackKind::audio, "เพลง", {segment(32, "file:///music/Lofi.mp3", 0, 8.0, 0)});
    doc.tracks = {music};
    EXPECT_EQ(soundClipTag(doc.tracks[0].segments[0], doc), " · ยาว 8000 ms · เพลง · id 00000020");
    doc.tracks[0].isMuted = true;
    EXPECT_EQ(soundClipTag(doc.tracks[0].segments[0], doc), " · ยาว 8000 ms · id 00000020");
    TimelineSegment voice = segment(33, "file:///vo/voice.m4a", 0, 2.5, 1.0);
    voice.voiceOver = true;
    EXPECT_EQ(soundClipTag(voice, doc), " · ยาว 2500 ms · เสียงพากย์ · id 00000021");
}

} // namespace
} // namespace rediv

namespace rediv {
namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::size_t countStarting(const std::vector<std::string>& all, const std::string& prefix) {
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

TEST(EditCommandBrief, MarkerPointsAndWindows) {
    TimelineDocument doc;
    TimelineTrack main = track(1, TrackKind::primaryVideo, "หลัก",
                               {segment(2, "file:///a.mov", 0, 0.9995, 0), segment(3, "file:///a.mov", 1, 1, 0.9995),
                                segment(4, "file:///b.mov", 0, 1, 10)});
    doc.tracks = {main};
    doc.markers = {TimelineMarker{fixedID(5), 1, 1.0, 1.04, " \n "}, TimelineMarker{fixedID(6), 2, 12.0, 12.05, ""}};
    const std::vector<std::string> all = lines(EditCommandBrief::text(doc, {}, {}, {}, {}, {}));
    EXPECT_EQ(countStarting(all, "#1 จุด 1000 ms"), 1u);
    EXPECT_EQ(countStarting(all, "#2 ช่วง 12000\u201312050 ms"), 1u);
    // The shot ending 0.0005 s before the point is listed; the one at 10 s is not.
    EXPECT_EQ(countStarting(all, "   ภาพหลักตรงนี้: [1]"), 1u);
    EXPECT_EQ(countStarting(all, "   ภาพหลักตรงนี้: [3]"), 0u);
}

TEST(EditCommandBrief, CutAwayRangesAreCapped) {
    TimelineDocument doc;
    std::vector<TimelineSegment> shots;
    // Keep 0.1 s every so often so that 13 long and 5 short gaps are left out.
    double cursor = 0;
    int id = 10;
    for (int i = 0; i < 13; ++i) {
        shots.push_back(segment(id++, "file:///a.mov", cursor, 0.1, 0));
        cursor += 0.1 + 0.3 + i * 0.01;
    }
    for (int i = 0; i < 5; ++i) {
        shots.push_back(segment(id++, "file:///a.mov", cursor, 0.1, 0));
        cursor += 0.1 + 0.2;
    }
    shots.push_back(segment(id++, "file:///a.mov", cursor, 0.1, 0));
    doc.tracks = {track(1, TrackKind::primaryVideo, "หลัก", shots)};
    doc.tracks[0].isMagnetic = true;
    const std::vector<std::string> all =
        lines(EditCommandBrief::text(doc, {}, {}, {{"file:///a.mov", cursor + 0.1}}, {}, {}));
    EXPECT_EQ(countStarting(all, "  a source "), 12u);
    EXPECT_EQ(countStarting(all, "  a: และอีก 1 ช่วงสั้นๆ"), 1u);
    // The shortest long range (0.30 s) is the one left out.
    EXPECT_EQ(countStarting(all, "  a source 100\u2013400 "), 0u);
    EXPECT_EQ(countStarting(all, "  a source 500\u2013810 "), 1u);
}

TEST(EditCommandBrief, LibrariesAreCapped) {
    std::vector<SoundEffect> sounds;
    for (int i = 0; i < 31; ++i)
        sounds.push_back({"/s.wav", "s" + std::to_string(100 + i), SoundCategory::click, false, true, {}, true, {}});
    std::vector<MusicBed> music;
    for (int i = 0; i < 41; ++i)
        music.push_back({"/m.mp3", "m" + std::to_string(i), false, {}});
    const std::vector<std::string> all = lines(EditCommandBrief::text(TimelineDocument{}, sounds, {}, {}, {}, music));
    EXPECT_EQ(countStarting(all, "  click: s100, s101"), 1u);
    EXPECT_EQ(countStarting(all, "  s1"), 30u);
    EXPECT_EQ(countStarting(all, "  m"), 40u);
    EXPECT_EQ(all.back(), "  และอีก 1 เพลง");
}

} // namespace
} // namespace rediv
