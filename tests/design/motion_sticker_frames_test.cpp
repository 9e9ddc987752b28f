#include "design/motion_sticker_frames.h"

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
namespace Frames = MotionStickerFrames;

MotionSticker sticker(double loop = 1.6) {
    return MotionSticker{.slug = "tag-pang", .name = "n", .group = "g", .art = StickerArt::Rec{}, .loop = loop};
}

TEST(MotionStickerFrames, NamesAndFolders) {
    EXPECT_EQ(Frames::frameName(0), "000.png");
    EXPECT_EQ(Frames::frameName(7), "007.png");
    EXPECT_EQ(Frames::frameName(1000), "1000.png");
    EXPECT_EQ(Frames::stickersRoot("/p/proj"), fs::path("/p/proj/stickers"));
    EXPECT_EQ(Frames::folder("tag-pang", "/p/proj/stickers"), fs::path("/p/proj/stickers/anim/tag-pang"));
    EXPECT_EQ(Frames::frameURL(31, "/f"), fs::path("/f/031.png"));
    EXPECT_EQ(Frames::Info::of(sticker()), (Frames::Info{"tag-pang", 20, 32, 1.6, 1}));
}

TEST(MotionStickerFrames, InfoFileRoundTrips) {
    const Frames::Info info = Frames::Info::of(sticker());
    const std::string text = Frames::encodeInfo(info);
    EXPECT_EQ(Frames::decodeInfo(text), info);
    std::optional<Frames::Info> read =
        Frames::decodeInfo(R"({"slug":"tag-pang","fps":20,"count":32,"loop":1.6,"version":1,"renderer":"x"})");
    EXPECT_EQ(read, info);
}

struct FolderCase {
    const char* name;
    std::optional<std::string> info; // none: no frames.json
    std::vector<int> missing;        // frames left out of 000 … 031
    bool complete;
};

const std::string kGood = R"({"slug":"tag-pang","fps":20,"count":32,"loop":1.6,"version":1})";

const FolderCase kFolderCases[] = {
    {"Complete", kGood, {}, true},
    {"MiddleFrameMissing", kGood, {15}, true},
    {"LastFrameMissing", kGood, {31}, false},
    {"FirstFrameMissing", kGood, {0}, false},
    {"NoInfoFile", std::nullopt, {}, false},
    {"NoVersion", R"({"slug":"tag-pang","fps":20,"count":32,"loop":1.6})", {}, false},
    {"OlderLoop", R"({"slug":"tag-pang","fps":20,"count":40,"loop":2.0,"version":1})", {}, false},
    {"OtherRate", R"({"slug":"tag-pang","fps":25,"count":32,"loop":1.6,"version":1})", {}, false},
    {"OtherVersion", R"({"slug":"tag-pang","fps":20,"count":32,"loop":1.6,"version":2})", {}, false},
    {"OtherSlug", R"({"slug":"tag-keng","fps":20,"count":32,"loop":1.6,"version":1})", {}, false},
    {"CountAsText", R"({"slug":"tag-pang","fps":20,"count":"32","loop":1.6,"version":1})", {}, false},
    {"CountNotWhole", R"({"slug":"tag-pang","fps":20,"count":32.5,"loop":1.6,"version":1})", {}, false},
    {"HugeCount", R"({"slug":"tag-pang","fps":20,"count":1e300,"loop":1.6,"version":1})", {}, false},
    {"HugeLoop", R"({"slug":"tag-pang","fps":20,"count":32,"loop":1e999,"version":1})", {}, false},
    {"NotAnObject", R"([1,2,3])", {}, false},
    {"NotJSON", "slug=tag-pang", {}, false},
    {"NotUTF8", "{\"slug\":\"\xC3\x28\",\"fps\":20,\"count\":32,\"loop\":1.6,\"version\":1}", {}, false},
    {"DeeplyNested", std::string(4096, '[') + std::string(4096, ']'), {}, false},
};

class MotionStickerFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(MotionStickerFolder, IsCompleteOnlyForTheCurrentRendering) {
    const FolderCase& c = GetParam();
    test::TempDir dir;
    const fs::path folder = Frames::folder("tag-pang", dir.path());
    fs::create_directories(folder);
    for (int i = 0; i < 32; ++i) {
        if (std::find(c.missing.begin(), c.missing.end(), i) == c.missing.end())
            test::writeFile(Frames::frameURL(i, folder), "png");
    }
    if (c.info)
        test::writeFile(folder / "frames.json", *c.info);
    EXPECT_EQ(Frames::isComplete(folder, sticker()), c.complete);
    // The same folder is stale for the sticker once its loop changes.
    EXPECT_FALSE(Frames::isComplete(folder, sticker(2.0)));
}

INSTANTIATE_TEST_SUITE_P(Table, MotionStickerFolder, testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MotionStickerFrames, FrameZeroOfTheSlugsFolder) {
    EXPECT_TRUE(Frames::isFrameZero("/s/anim/tag-pang/000.png", "tag-pang"));
    EXPECT_FALSE(Frames::isFrameZero("/s/anim/tag-pang/001.png", "tag-pang"));
    EXPECT_FALSE(Frames::isFrameZero("/s/anim/tag-keng/000.png", "tag-pang"));
    EXPECT_FALSE(Frames::isFrameZero("/s/anim/Tag-Pang/000.png", "tag-pang"));
    EXPECT_FALSE(Frames::isFrameZero("/s/anim/tag-pang/000.PNG", "tag-pang"));
}

TEST(MotionStickerFrames, LoopInputWritesPercentSignsOfTheFolderTwice) {
    EXPECT_EQ(Frames::ffmpegLoopInput("/p/anim/tag-pang"),
              (std::vector<std::string>{"-framerate", "20", "-stream_loop", "-1", "-i", "/p/anim/tag-pang/%03d.png"}));
    EXPECT_EQ(Frames::ffmpegLoopInput("/p/anim/x", 12.5)[1], "12.5");
    EXPECT_EQ(Frames::ffmpegLoopInput("/p/ลด 50%/stickers/anim/sale50")[5], "/p/ลด 50%%/stickers/anim/sale50/%03d.png");
    EXPECT_EQ(Frames::ffmpegLoopInput("/%%/a")[5], "/%%%%/a/%03d.png");
}

} // namespace
} // namespace rediv
