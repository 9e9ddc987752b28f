// Real renders of whole plans with the installed FFmpeg: every container,
// HDR sources brought to BT.709, and a long duck envelope.
#include <cmath>

#include <gtest/gtest.h>

#include "export/colour_steps.h"
#include "export/export_plan.h"
#include "export/export_prepare.h"
#include "export/ffmpeg_dialect.h"
#include "export_fixture.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using namespace FFmpegExport;

PlanRequest request(const fs::path& output) {
    PlanRequest r;
    r.output = output.string();
    r.options.preset = "ultrafast";
    r.dialect = FFmpegDialect::detect("ffmpeg");
    r.machine = test::testMachine();
    return r;
}

std::string probe(const fs::path& file, const std::string& entries) {
    return test::runProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", entries, "-of",
                             "default=noprint_wrappers=1", file.string()})
        .out;
}

TEST(ExportOutputs, EveryContainerEncodes) {
    test::TempDir dir;
    const std::string url = test::exportURL(test::mediaDir() / "frame-index.mkv");
    const TimelineDocument doc = test::mainRowDocument({test::clipAt(url, 0, 0.5, 0)});
    const struct {
        ExportContainer container;
        const char* file;
        const char* codec;
    } rows[] = {{ExportContainer::mp4H264, "a.mp4", "h264"},
                {ExportContainer::mp4HEVC, "b.mp4", "hevc"},
                {ExportContainer::movH264, "c.mov", "h264"},
                {ExportContainer::movHEVC, "d.mov", "hevc"},
                {ExportContainer::movProRes422, "e.mov", "prores"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        PlanRequest r = request(dir / row.file);
        r.options.container = row.container;
        const auto plan = FFmpegExport::plan(doc, r);
        ASSERT_OK(plan);
        ASSERT_EQ(test::runPlan(*plan, dir.path()), "");
        EXPECT_EQ(test::frameCount(dir / row.file), 15);
        const std::string tags = probe(dir / row.file, "stream=codec_name,color_transfer,color_space");
        EXPECT_NE(tags.find(std::string("codec_name=") + row.codec), std::string::npos) << tags;
        EXPECT_NE(tags.find("color_transfer=bt709"), std::string::npos) << tags;
        EXPECT_NE(tags.find("color_space=bt709"), std::string::npos) << tags;
    }
}

TEST(ExportOutputs, HDRSourceComesOutBT709) {
    test::TempDir dir;
    const fs::path hdr = dir / "hdr.mp4";
    ASSERT_TRUE(test::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x36:rate=30:duration=1", "-c:v", "libx264",
                              "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-color_primaries", "bt2020",
                              "-color_trc", "smpte2084", "-colorspace", "bt2020nc", hdr.string()}));
    const auto tags = colorTags(hdr.string(), "ffprobe");
    ASSERT_TRUE(tags);
    EXPECT_EQ(*tags, (ColorTags{"bt2020nc", "smpte2084"}));

    const TimelineDocument doc = test::mainRowDocument({test::clipAt(test::exportURL(hdr), 0, 1, 0)});
    PrepareSources sources;
    sources.ffprobe = "ffprobe";
    const auto prepared = prepare(doc, false, dir.path(), sources);
    ASSERT_OK(prepared);
    EXPECT_EQ(prepared->transfers, (std::map<std::string, std::string>{{hdr.string(), "smpte2084"}}));
    EXPECT_NEAR(prepared->durations.at(hdr.string()), 1.0, 0.05);

    const fs::path out = dir / "out.mp4";
    PlanRequest r = request(out);
    r.transfers = prepared->transfers;
    r.durations = prepared->durations;
    r.silent = {hdr.string()};
    const auto plan = FFmpegExport::plan(doc, r);
    ASSERT_OK(plan);
    EXPECT_NE(plan->filter.find("zscale=tin=smpte2084"), std::string::npos);
    ASSERT_EQ(test::runPlan(*plan, dir.path()), "");
    const std::string outTags = probe(out, "stream=color_transfer,color_space,color_primaries");
    EXPECT_NE(outTags.find("color_transfer=bt709"), std::string::npos) << outTags;
    EXPECT_NE(outTags.find("color_space=bt709"), std::string::npos) << outTags;
    EXPECT_NE(outTags.find("color_primaries=bt709"), std::string::npos) << outTags;
}

// Root mean square of the mono mix of a file's sound over [from, to) seconds.
double rms(const fs::path& file, double from, double to) {
    const test::RunOutput out = test::runProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", file.string(), "-vn",
                                                  "-ac", "1", "-ar", "48000", "-f", "s16le", "-"});
    const auto* samples = reinterpret_cast<const std::int16_t*>(out.out.data());
    const std::size_t count = out.out.size() / 2;
    const auto first = static_cast<std::size_t>(from * 48000);
    const auto last = std::min(count, static_cast<std::size_t>(to * 48000));
    double sum = 0;
    for (std::size_t i = first; i < last; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0;
}

TEST(ExportOutputs, LongDuckEnvelopeRendersAndDips) {
    test::TempDir dir;
    const fs::path tone = dir / "bed.wav";
    ASSERT_TRUE(test::ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=12", "-c:a",
                              "pcm_s16le", tone.string()}));
    const std::string silence = test::exportURL(test::mediaDir() / "silence.wav");
    TimelineDocument doc;
    doc.renderSize = {32, 32};
    doc.frameRate = 30;
    TimelineTrack bed;
    bed.kind = TrackKind::audio;
    bed.duckedByVoice = true;
    bed.musicStyle = MusicStyle::bed;
    bed.segments = {test::clipAt(test::exportURL(tone), 0, 11, 0)};
    TimelineTrack voice;
    voice.kind = TrackKind::audio;
    // 75 short lines (four envelope points each), then one long line at 8 … 9.5 s.
    for (int i = 0; i < 75; ++i) {
        TimelineSegment line = test::clipAt(silence, 0, 0.04, 0.1 * i);
        line.voiceOver = true;
        voice.segments.push_back(line);
    }
    TimelineSegment longLine = test::clipAt(silence, 0, 1.0, 8.0);
    longLine.voiceOver = true;
    voice.segments.push_back(longLine);
    doc.tracks = {bed, voice};

    const fs::path out = dir / "out.mp4";
    const auto plan = FFmpegExport::plan(doc, request(out));
    ASSERT_OK(plan);
    EXPECT_TRUE(test::structuralProblems(*plan).empty());
    ASSERT_EQ(test::runPlan(*plan, dir.path()), "");
    const double ducked = rms(out, 8.4, 8.8);
    const double open = rms(out, 10.0, 10.6);
    EXPECT_GT(open, 1000);
    EXPECT_LT(ducked, open * 0.7) << ducked << " vs " << open;
}

} // namespace
} // namespace rediv
