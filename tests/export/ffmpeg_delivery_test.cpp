#include "export/ffmpeg_delivery.h"

#include <cmath>

#include <gtest/gtest.h>

#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using namespace FFmpegExport;

std::optional<Delivery> parsed(const std::vector<std::string>& args) {
    auto result = Delivery::parse(args);
    EXPECT_TRUE(std::holds_alternative<std::optional<Delivery>>(result));
    return std::get<std::optional<Delivery>>(result);
}

std::string failure(const std::vector<std::string>& args) {
    auto result = Delivery::parse(args);
    if (!std::holds_alternative<Failure>(result))
        return "";
    EXPECT_FALSE(std::get<Failure>(result).cancelled);
    return std::get<Failure>(result).message;
}

TEST(Delivery, FullSizesFollowTheShape) {
    struct Row {
        CropAspect aspect;
        int resolution;
        ExportContainer container;
        int w, h;
    };
    const Row rows[] = {
        {CropAspect::r9x16, 1080, ExportContainer::mp4H264, 1080, 1920},
        {CropAspect::r3x4, 1080, ExportContainer::mp4H264, 1080, 1440},
        {CropAspect::r4x5, 1080, ExportContainer::mp4H264, 1080, 1350},
        {CropAspect::r1x1, 1080, ExportContainer::mp4H264, 1080, 1080},
        {CropAspect::r4x3, 1080, ExportContainer::mp4H264, 1440, 1080},
        {CropAspect::r16x9, 1080, ExportContainer::mp4H264, 1920, 1080},
        {CropAspect::r21x9, 1080, ExportContainer::mp4H264, 2520, 1080},
        {CropAspect::r4x5, 720, ExportContainer::mp4H264, 720, 900},
        {CropAspect::r21x9, 720, ExportContainer::mp4H264, 1680, 720},
        {CropAspect::r21x9, 2160, ExportContainer::mp4H264, 3840, 1646},
        {CropAspect::r21x9, 2160, ExportContainer::movHEVC, 5040, 2160},
        {CropAspect::r21x9, 2160, ExportContainer::movProRes422, 5040, 2160},
        {CropAspect::r9x16, 2160, ExportContainer::mp4H264, 2160, 3840},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(CropAspects::rawValue(row.aspect)) + " " + std::to_string(row.resolution));
        Delivery d;
        d.resolution = row.resolution;
        d.container = row.container;
        EXPECT_EQ(d.size(row.aspect), (PixelDimensions{row.w, row.h}));
    }
}

TEST(Delivery, NearestShapeKeepsTheEarlierOnTies) {
    EXPECT_EQ(CropAspects::nearest(1920, 1080), CropAspect::r16x9);
    EXPECT_EQ(CropAspects::nearest(1000, 1000), CropAspect::r1x1);
    EXPECT_EQ(CropAspects::nearest(1080, 1350), CropAspect::r4x5);
    EXPECT_EQ(CropAspects::nearest(0, 1000), CropAspect::r9x16);
    EXPECT_EQ(CropAspects::nearest(std::nan(""), 1000), CropAspect::r9x16);
}

TEST(Delivery, ParsesTheFourFlags) {
    EXPECT_EQ(parsed({"project", "out.mp4"}), std::nullopt);
    const auto d = parsed({"--aspect", "project", "--resolution", "1440"});
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, (Delivery{std::nullopt, 1440, std::nullopt, ExportContainer::mp4H264}));
    EXPECT_EQ(d->size(1080, 1920), (PixelDimensions{1440, 2560}));
    EXPECT_EQ(parsed({"--resolution", "+720"})->resolution, 720);
    EXPECT_DOUBLE_EQ(*parsed({"--fps", "29.9702"})->frameRate, 29.9702);
    EXPECT_EQ(parsed({"--fps"})->frameRate, std::nullopt);
    EXPECT_EQ(parsed({"--aspect", "4:5", "--aspect", "1:1"})->aspect, CropAspect::r4x5);
    EXPECT_EQ(parsed({"--format", "movProRes422"})->container, ExportContainer::movProRes422);
}

TEST(Delivery, RefusesValuesWithThaiMessages) {
    struct Row {
        std::vector<std::string> args;
        const char* message;
    };
    const Row rows[] = {
        {{"--aspect", "5:4"}, "ครอปเป็น 5:4 ไม่ได้"},
        {{"--resolution", "1000"}, "ความละเอียด 1000 ไม่ได้"},
        {{"--resolution", "0720x"}, "ความละเอียด 0720x ไม่ได้"},
        {{"--resolution", "-720"}, "ความละเอียด -720 ไม่ได้"},
        {{"--fps", "29.96"}, "เฟรมเรต 29.96 ไม่ได้"},
        {{"--fps", "abc"}, "เฟรมเรต abc ไม่ได้"},
        {{"--format", "mov"}, "รูปแบบไฟล์ mov ไม่ได้"},
        {{"--aspect", "bad", "--format", "mov"}, "ครอปเป็น bad ไม่ได้"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(failure(row.args), row.message);
    }
}

TEST(Delivery, ApplyCapsH264FrameRateAtLargeSizes) {
    TimelineDocument doc;
    doc.renderSize = {1920, 1080};
    doc.frameRate = 60;
    Delivery d{CropAspect::r16x9, 2160, std::nullopt, ExportContainer::mp4H264};
    const TimelineDocument h264 = d.apply(doc);
    EXPECT_EQ(h264.renderSize, (RenderSize{3840, 2160}));
    EXPECT_DOUBLE_EQ(h264.frameRate, 30);
    EXPECT_TRUE(h264.frameRateIsExplicit);
    d.container = ExportContainer::mp4HEVC;
    EXPECT_DOUBLE_EQ(d.apply(doc).frameRate, 60);
    EXPECT_FALSE(d.apply(doc).frameRateIsExplicit);
    doc.frameRate = 0;
    EXPECT_DOUBLE_EQ(Delivery{}.apply(doc).frameRate, 30);
}

TEST(Options, EncoderArgumentsPerContainer) {
    const std::vector<std::string> expected{"-c:v",         "libx264", "-preset",    "medium", "-crf",       "18",
                                            "-pix_fmt",     "yuv420p", "-c:a",       "aac",    "-b:a",       "192k",
                                            "-movflags",    "+faststart", "-colorspace", "bt709", "-color_primaries",
                                            "bt709",        "-color_trc", "bt709",     "-color_range", "tv"};
    EXPECT_EQ(Options().encodeArguments(), expected);
    Options hevc;
    hevc.container = ExportContainer::movHEVC;
    const auto h = hevc.encodeArguments();
    EXPECT_EQ(std::vector<std::string>(h.begin(), h.begin() + 12),
              (std::vector<std::string>{"-c:v", "libx265", "-preset", "medium", "-crf", "21", "-pix_fmt", "yuv420p",
                                        "-tag:v", "hvc1", "-x265-params", "log-level=error"}));
    EXPECT_EQ(hevc.muxer(), "mov");
    Options prores;
    prores.container = ExportContainer::movProRes422;
    EXPECT_EQ(prores.audioArguments(), (std::vector<std::string>{"-c:a", "pcm_s24le"}));
    EXPECT_EQ(prores.encodeArguments()[1], "prores_ks");
    EXPECT_EQ(Options().muxer(), "mp4");
}

TEST(Options, PieceEncoderDependsOnSizeMemoryAndCores) {
    Options o;
    EXPECT_TRUE(pieceEncoder(o, 1080, 1920, 16ULL << 30, 8).empty());
    EXPECT_EQ(pieceEncoder(o, 2160, 3840, 16ULL << 30, 32),
              (std::vector<std::string>{"-threads", "16", "-rc-lookahead", "20"}));
    EXPECT_EQ(pieceEncoder(o, 2160, 3840, 8ULL << 30, 32),
              (std::vector<std::string>{"-threads", "8", "-rc-lookahead", "20"}));
    o.container = ExportContainer::movProRes422;
    EXPECT_EQ(pieceEncoder(o, 2160, 3840, 8ULL << 30, 4), (std::vector<std::string>{"-threads", "4"}));
}

TEST(ExportRecords, DefaultsAndConstants) {
    const Options o;
    EXPECT_EQ(o.crf, 18);
    EXPECT_EQ(o.preset, "medium");
    EXPECT_EQ(o.audioBitrate, "192k");
    EXPECT_TRUE(o.master);
    EXPECT_EQ(o.container, ExportContainer::mp4H264);
    EXPECT_EQ(capabilities.size(), 7u);
    EXPECT_EQ(capabilities.front(), "title_groups");
    EXPECT_EQ(capabilities.back(), "sound_past_picture");
    EXPECT_EQ(PlanError{}.description(), "ไทม์ไลน์ว่าง (ไม่มีคลิปที่แสดงอยู่) — ไม่มีอะไรให้ส่งออก");
    FrameCount count;
    count.read("frame=  42 ");
    count.read("fps=3");
    count.read("frame=x");
    EXPECT_EQ(count.n(), 42);
}

} // namespace
} // namespace rediv
