// The measured sound report of a small generated project, through the real
// ffmpeg and the get_sound_report tool, as JSON and as Thai text.
#include <filesystem>

#include "base/url.h"
#include "mcp/mcp_json.h"
#include "mcp/project_read_tools.h"
#include "mcp/sound_report_tool.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

bool ffmpeg(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return test::runProgram(argv).status == 0;
}

// Stereo 48 kHz of a sine with the given peak (full scale 1) for `seconds`.
bool tone(const fs::path& file, double frequency, double peak, double seconds) {
    const std::string wave = std::to_string(peak) + "*sin(2*PI*" + std::to_string(frequency) + "*t)";
    return ffmpeg({"-f", "lavfi", "-i", "aevalsrc=" + wave + "|" + wave + ":s=48000:d=" + std::to_string(seconds),
                   "-c:a", "pcm_s16le", file.string()});
}

TimelineSegment clip(const fs::path& file, double duration, const std::string& label) {
    TimelineSegment s;
    s.sourceURL = URL::fileURL(file.string()).absoluteString;
    s.duration = duration;
    s.label = label;
    return s;
}

TimelineTrack lane(TrackKind kind, TimelineSegment clip, const std::string& name) {
    TimelineTrack track;
    track.kind = kind;
    track.name = name;
    track.segments.push_back(std::move(clip));
    return track;
}

TEST(SoundReportMedia, MeasuresSpeechMusicAndSilenceOfAProject) {
    test::TempDir dir;
    test::TempDir work;
    test::ScopedEnv tmpdir("TMPDIR", work.path().string());
    const fs::path picture = dir / "shot.mp4";
    const fs::path speech = dir / "speech.wav";
    const fs::path music = dir / "music.wav";
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "color=c=gray:s=64x36:r=30:d=8", "-c:v", "libx264", "-preset",
                        "ultrafast", "-pix_fmt", "yuv420p", "-an", picture.string()}));
    ASSERT_TRUE(tone(speech, 997, 0.1, 3));  // −20 dBFS: −20 LUFS
    ASSERT_TRUE(tone(music, 1500, 0.01, 8)); // −40 dBFS peak

    ReadOnlyProject project;
    project.id = "talk";
    project.dir = dir.path();
    TimelineDocument document;
    document.tracks.push_back(lane(TrackKind::primaryVideo, clip(picture, 8, "สัมภาษณ์เจ้าของร้าน"), ""));
    document.tracks[0].isMagnetic = true;
    TimelineSegment talk = clip(speech, 3, "เสียงพูด");
    talk.fromFootage = true;
    document.tracks.push_back(lane(TrackKind::audio, talk, "เสียงจากคลิป"));
    document.tracks.push_back(lane(TrackKind::audio, clip(music, 8, "เพลง"), "เพลงประกอบ"));
    project.file.timeline = document;

    const MCPToolResult json = SoundReportTool::getSoundReport(project, "json", "ffmpeg", "ffprobe");
    ASSERT_FALSE(json.isError) << (json.content.empty() ? "" : json.content[0].text);
    ASSERT_TRUE(json.structuredContent);
    const MCPJSON& report = *json.structuredContent;
    EXPECT_EQ(report.find("measured_with")->asString(), "ffmpeg");
    EXPECT_EQ(report.find("target_lufs")->asNumber(), -14);
    // Music-only blocks fall under the relative gate: the mix reads as the speech.
    EXPECT_NEAR(report.find("mix_lufs")->asNumber(), -20, 0.5);
    EXPECT_NEAR(report.find("mix_peak_db")->asNumber(), -19.2, 0.5);

    const MCPJSON::Array& lanes = report.find("lanes")->asArray();
    ASSERT_EQ(lanes.size(), 2u);
    EXPECT_EQ(lanes[0].find("name")->asString(), "เสียงจากคลิป");
    EXPECT_EQ(lanes[0].find("role")->asString(), "เสียงพูด");
    EXPECT_NEAR(lanes[0].find("lufs")->asNumber(), -20, 0.5);
    EXPECT_EQ(lanes[1].find("role")->asString(), "เพลง (เพลงคลอ · style bed)");
    // K-weighting lifts 1.5 kHz by about 1.3 dB.
    EXPECT_NEAR(lanes[1].find("lufs")->asNumber(), -38.7, 0.3);

    const MCPJSON::Array& shots = report.find("shots")->asArray();
    ASSERT_EQ(shots.size(), 1u);
    const MCPJSON& shot = shots[0];
    EXPECT_EQ(shot.find("label")->asString(), "สัมภาษณ์เจ้าของร้าน");
    EXPECT_EQ(MCPJSONOps::intValue(*shot.find("end_ms")), 8000);
    EXPECT_NEAR(shot.find("speech_lufs")->asNumber(), -20, 0.5);
    EXPECT_NEAR(shot.find("music_lufs")->asNumber(), -38.7, 0.3);
    EXPECT_TRUE(shot.find("ambience_lufs")->isNull());
    EXPECT_EQ(MCPJSONOps::intValue(*shot.find("speakers")), 0);
    const MCPJSON::Array& silences = report.find("silences_ms")->asArray();
    ASSERT_EQ(silences.size(), 1u);
    EXPECT_EQ(MCPJSONOps::intValue(silences[0].asArray()[0]), 3000);
    EXPECT_EQ(MCPJSONOps::intValue(silences[0].asArray()[1]), 8000);

    const MCPToolResult text = SoundReportTool::getSoundReport(project, "text", "ffmpeg", "ffprobe");
    ASSERT_FALSE(text.isError);
    ASSERT_EQ(text.content.size(), 1u);
    const std::string& thai = text.content[0].text;
    EXPECT_TRUE(thai.starts_with("รายงานเสียง (วัดจากเสียงที่ ffmpeg ผสม")) << thai;
    EXPECT_NE(thai.find("- “เพลงประกอบ”: เพลง (เพลงคลอ · style bed) · เฟดเดอร์ +0.0 dB"), std::string::npos) << thai;
    EXPECT_NE(thai.find("\n[1] 0–8000 “สัมภาษณ์เจ้าของร้าน”: เสียงพูด "), std::string::npos) << thai;
    EXPECT_NE(thai.find("ช่วงไม่มีเสียงพูด ≥ 1.5 วิ (เพลง/บรรยากาศดังขึ้นได้): 3000–8000"), std::string::npos) << thai;
    // The renders leave nothing behind.
    EXPECT_TRUE(fs::is_empty(work.path()));
}

} // namespace
} // namespace rediv
