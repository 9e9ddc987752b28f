#include "export/sound_report_render.h"

#include <gtest/gtest.h>

#include "export/export_fixture.h"
#include "export/loudness_master.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using FFmpegSoundReport::LaneGroup;
using FFmpegSoundReport::LanePlan;

// Speech on the main track, music on a sound track and a muted room lane.
TimelineDocument threeLanes() {
    TimelineDocument document = test::mainRowDocument({test::clipAt("file:///s/voice.mp4", 0, 12.5, 0)});
    TimelineTrack music;
    music.kind = TrackKind::audio;
    music.segments = {test::clipAt("file:///s/music.m4a", 0, 12.5, 0)};
    TimelineTrack room = music;
    room.id = UUID::random();
    room.isMuted = true;
    room.segments[0].sourceURL = "file:///s/room.m4a";
    document.tracks.push_back(music);
    document.tracks.push_back(room);
    return document;
}

const std::vector<LanePlan> kLanes = {{0, "เสียงพูด", LaneGroup::speech}, {1, "เพลง", LaneGroup::music},
                                      {2, "บรรยากาศ", LaneGroup::room}};

TEST(FFmpegSoundReport, PlansTheMixLanesAndGroupsFromOneSplitPerPad) {
    const auto plan = FFmpegSoundReport::plan(threeLanes(), kLanes, {}, "/w");
    ASSERT_TRUE(plan);
    const std::string shape = ",atrim=duration=12.500000,aformat=sample_fmts=flt:sample_rates=48000:channel_layouts=stereo";
    const std::string tail = "[l0t0][l1t0]amix=inputs=2:normalize=0:dropout_transition=0" + shape + "[o_all];\n" +
                             "[l0t1]anull" + shape + "[o_lane0];\n" + "[l1t1]anull" + shape + "[o_lane1];\n" +
                             "[l0t2]anull" + shape + "[o_speech];\n" + "[l1t2]anull" + shape + "[o_music];\n" +
                             "[l0]asplit=3[l0t0][l0t1][l0t2];\n" + "[l1]asplit=3[l1t0][l1t1][l1t2]";
    ASSERT_GE(plan->filter.size(), tail.size());
    EXPECT_EQ(plan->filter.substr(plan->filter.size() - tail.size()), tail);
    ASSERT_EQ(plan->outputs.size(), 5u);
    EXPECT_EQ(plan->outputs[0].file, "/w/all.f32");
    EXPECT_EQ(plan->outputs[2].file, "/w/lane1.f32");
    EXPECT_EQ(plan->outputs[4].file, "/w/music.f32");
    EXPECT_FALSE(plan->lanes[2].label);
    EXPECT_EQ(plan->arguments("/w/graph.filter"),
              (std::vector<std::string>{"-hide_banner", "-nostdin", "-y", "-v", "error", "-i", "/s/voice.mp4", "-i",
                                        "/s/music.m4a", "-filter_complex_script", "/w/graph.filter", "-map", "[o_all]",
                                        "-c:a", "pcm_f32le", "-f", "f32le", "/w/all.f32", "-map", "[o_lane0]", "-c:a",
                                        "pcm_f32le", "-f", "f32le", "/w/lane0.f32", "-map", "[o_lane1]", "-c:a",
                                        "pcm_f32le", "-f", "f32le", "/w/lane1.f32", "-map", "[o_speech]", "-c:a",
                                        "pcm_f32le", "-f", "f32le", "/w/speech.f32", "-map", "[o_music]", "-c:a",
                                        "pcm_f32le", "-f", "f32le", "/w/music.f32"}));
}

TEST(FFmpegSoundReport, OneStreamIsSplitWithAnullOnlyWhenTappedOnce) {
    const TimelineDocument document = test::mainRowDocument({test::clipAt("file:///s/voice.mp4", 0, 2, 0)});
    const auto unlisted = FFmpegSoundReport::plan(document, {}, {}, "/w");
    ASSERT_TRUE(unlisted);
    EXPECT_TRUE(unlisted->filter.ends_with("[l0]anull[l0t0]")) << unlisted->filter;
    EXPECT_FALSE(FFmpegSoundReport::plan(test::mainRowDocument({}), kLanes, {}, "/w"));
    EXPECT_FALSE(FFmpegSoundReport::plan(document, {}, {"/s/voice.mp4"}, "/w"));
}

TEST(FFmpegSoundReport, AVeryLongTimelineWouldNeedItsPCMBytes) {
    FFmpegSoundReport::Plan plan;
    plan.duration = 1e7;
    plan.outputs.resize(3);
    // Three files of 48 000 frames × 2 channels × 4 bytes a second.
    EXPECT_EQ(FFmpegSoundReport::pcmBytes(plan), 3 * 384000.0 * 1e7);
}

class NoAssembler final : public FFmpegSoundReport::SoundReportAssembler {
public:
    std::vector<LanePlan> lanePlan(const TimelineDocument&) const override { return kLanes; }
    void assemble(const TimelineDocument&, const std::vector<LanePlan>&, FFmpegSoundReport::RenderedSound) override {
        ++calls;
    }
    int calls = 0;
};

TEST(FFmpegSoundReport, NothingToMeasureStartsNoFFmpegAndLeavesNothing) {
    test::TempDir temp;
    test::ScopedEnv tmpdir("TMPDIR", temp.path().string());
    NoAssembler assembler;
    const auto failure =
        FFmpegSoundReport::measure(test::mainRowDocument({}), "/nonexistent/ffmpeg", std::nullopt, assembler);
    EXPECT_EQ(failure, (FFmpegSoundReport::Failure{"วัดเสียงไม่ได้ — ไฟล์คลิปอาจหายหรือไทม์ไลน์ไม่มีเสียง"}));
    EXPECT_EQ(assembler.calls, 0);
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

TEST(FFmpegSoundReport, SilentFilesAreMissingOrWithoutSound) {
    test::TempDir dir;
    test::writeFile(dir / "a.mp4", "a");
    TimelineDocument document = test::mainRowDocument(
        {test::clipAt(test::exportURL(dir / "a.mp4"), 0, 1, 0), test::clipAt("file:///gone/b.mp4", 0, 1, 1),
         test::clipAt("relative/c.mp4", 0, 1, 2)});
    EXPECT_EQ(FFmpegSoundReport::silentFiles(document, std::nullopt),
              (std::set<std::string>{"/gone/b.mp4", "relative/c.mp4"}));
}

TEST(FFmpegExportLoudness, ReadsTheFirstPassReport) {
    struct Row {
        const char* name;
        std::string stderrText;
        std::string result; // the filter, or the failure message
    };
    const std::vector<Row> rows = {
        {"Measured",
         "[Parsed_loudnorm_0] \n{\n\"input_i\" : \"-20.51\",\n\"input_tp\" : \"-3.00\",\n\"input_lra\" : \"2.10\",\n"
         "\"input_thresh\" : \"-31.00\",\n\"target_offset\" : \"0.12\"\n}\n",
         "loudnorm=I=-14:TP=-1:LRA=11:measured_I=-20.51:measured_TP=-3.00:measured_LRA=2.10:measured_thresh=-31.00:"
         "offset=0.12:linear=true:print_format=json"},
        {"Silence", R"({"input_i":"-inf","input_tp":"-inf","input_lra":"0.00","input_thresh":"-70.00","target_offset":"inf"})",
         "ไม่มีเสียงให้ปรับความดัง"},
        {"MissingKey", R"({"input_i":"-20","input_tp":"-3","input_lra":"2","input_thresh":"-31"})", "วัดความดังเสียงไม่ได้"},
        {"NoReport", "Error while filtering\n", "วัดความดังเสียงไม่ได้"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<std::string> filter = FFmpegExport::loudnormApplyFilter(row.stderrText);
        EXPECT_EQ(filter ? *filter : filter.error().message, row.result);
    }
}

} // namespace
} // namespace rediv
