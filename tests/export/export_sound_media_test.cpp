#include <gtest/gtest.h>

#include "export/loudness_master.h"
#include "export/sound_report_render.h"
#include "export_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using FFmpegSoundReport::LaneGroup;
using FFmpegSoundReport::LanePlan;

TEST(ExportSoundMedia, LoudnormMastersAToneAndRefusesSilence) {
    test::TempDir dir;
    const fs::path tone = dir / "tone.mp4";
    const fs::path silence = dir / "silence.mp4";
    ASSERT_TRUE(test::ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=4", "-af", "volume=0.05", "-c:a", "aac",
                              "-ac", "2", tone.string()}));
    ASSERT_TRUE(test::ffmpeg({"-f", "lavfi", "-i", "anullsrc=r=48000:cl=stereo", "-t", "4", "-c:a", "aac",
                              silence.string()}));
    const auto mastered = FFmpegExport::loudnormMaster(tone, dir / "tone.master.mp4", "ffmpeg", "192k", std::nullopt);
    ASSERT_OK(mastered);
    EXPECT_NEAR(mastered->lufs, -14, 1);
    EXPECT_LE(mastered->truePeak, -0.9);
    EXPECT_EQ(test::runProgram({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                "stream=sample_rate", "-of", "csv=p=0", (dir / "tone.master.mp4").string()})
                  .out,
              "48000\n");

    const auto quiet = FFmpegExport::loudnormMaster(silence, dir / "silence.master.mp4", "ffmpeg", "192k", std::nullopt);
    ASSERT_FALSE(quiet);
    EXPECT_EQ(quiet.error().message, "ไม่มีเสียงให้ปรับความดัง");
    EXPECT_FALSE(fs::exists(dir / "silence.master.mp4"));
}

class RecordingAssembler final : public FFmpegSoundReport::SoundReportAssembler {
public:
    std::vector<LanePlan> lanePlan(const TimelineDocument&) const override {
        return {{0, "เสียงพูด", LaneGroup::speech}, {1, "เพลง", LaneGroup::music}};
    }
    void assemble(const TimelineDocument&, const std::vector<LanePlan>& lanes,
                  FFmpegSoundReport::RenderedSound rendered) override {
        laneCount = lanes.size();
        sound = std::move(rendered);
    }
    std::size_t laneCount = 0;
    FFmpegSoundReport::RenderedSound sound;
};

TEST(ExportSoundMedia, MeasureRendersTheMixLanesAndGroups) {
    test::TempDir tmp;
    test::ScopedEnv tmpdir("TMPDIR", tmp.path().string());
    TimelineDocument document = test::mainRowDocument({test::clipAt(test::exportURL(test::mediaDir() / "clip.mp4"), 0, 1, 0)});
    TimelineTrack music;
    music.kind = TrackKind::audio;
    music.segments = {test::clipAt(test::exportURL(test::mediaDir() / "tone.wav"), 0, 1, 0)};
    document.tracks.push_back(music);
    RecordingAssembler assembler;
    const auto failure = FFmpegSoundReport::measure(document, "ffmpeg", "ffprobe", assembler);
    ASSERT_FALSE(failure) << failure->message;
    EXPECT_EQ(assembler.laneCount, 2u);
    // One second of 48 kHz stereo in every file.
    EXPECT_EQ(assembler.sound.all.size(), 96000u);
    ASSERT_EQ(assembler.sound.lanes.size(), 2u);
    EXPECT_EQ(assembler.sound.lanes[1].size(), 96000u);
    EXPECT_EQ(assembler.sound.music.size(), 96000u);
    EXPECT_TRUE(assembler.sound.room.empty());
    EXPECT_TRUE(assembler.sound.hasMusic);
    EXPECT_FALSE(assembler.sound.hasRoom);
    EXPECT_TRUE(fs::is_empty(tmp.path()));
}

} // namespace
} // namespace rediv
