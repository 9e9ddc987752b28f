#include <algorithm>

#include "base/url.h"
#include "media/engine_face_detector.h"
#include "media/frame_sampler.h"
#include "media/media_documents.h"
#include "media/timeline_frames.h"
#include "media/vision_engine.h"
#include "media/winrt_face_detector.h"
#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using OverlayPlacement::ZoneKind;

// NASA's public-domain portrait of Eileen Collins, as Debian ships it with scikit-image.
const fs::path kPortrait = "/usr/lib/python3/dist-packages/skimage/data/astronaut.png";

fs::path media(const char* name) { return test::mediaDir() / name; }

std::string fileURL(const fs::path& path) { return URL::fileURL(path.string()).absoluteString; }

TimelineDocument clipDocument(const fs::path& clip, double length, RenderSize size = {1080, 1920}) {
    return test::mediaDocument(
        {test::mediaTrack(TrackKind::primaryVideo, {test::mediaSegment(fileURL(clip), 0, length)})}, size);
}

bool hasKind(const Zones& zones, ZoneKind kind) {
    return std::any_of(zones.begin(), zones.end(), [&](const auto& zone) { return zone.kind == kind; });
}

TEST(TimelineFrames, StillsOfTheTimelineGoToTheDetector) {
    test::TempDir temporary;
    test::ScopedEnv tmpdir("TMPDIR", temporary.path().string());
    TimelineDocument document = clipDocument(media("clip.mp4"), 2);
    std::vector<std::string> asked;
    auto detect = [&](const fs::path& picture, std::stop_token) -> std::optional<Zones> {
        asked.push_back(picture.filename().string());
        if (picture.filename() == "f0004.jpg")
            return std::nullopt;
        return Zones{{{0.25, 0.25, 0.5, 0.5}, ZoneKind::face}};
    };
    TimedZones found = TimelineFrames::zones(document, {-0.5, 0.5, 0.5, 2.0, 1.0}, {}, detect);
    EXPECT_EQ(asked, (std::vector<std::string>{"f0001.jpg", "f0002.jpg", "f0004.jpg"}));
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(found.count(0.5), 1u);
    ASSERT_EQ(found[0.5].size(), 1u);
    const OverlayPlacement::Rect& rect = found[0.5][0].rect;
    EXPECT_GE(rect.x, 0);
    EXPECT_LE(rect.x + rect.width, 1 + 1e-9);
    EXPECT_NEAR(rect.y, 0.25, 1e-3); // the wide frame covers the tall canvas by its height
    EXPECT_NEAR(rect.height, 0.5, 1e-3);

    // A proxy is read instead of its source; one that cannot be read gives nothing.
    asked.clear();
    EXPECT_TRUE(TimelineFrames::zones(document, {0.5}, {{media("clip.mp4").string(), media("corrupt.mp4")}}, detect)
                    .empty());
    EXPECT_TRUE(asked.empty());
    // A stop requested before the first frame ends the loop at once.
    std::stop_source stopped;
    stopped.request_stop();
    asked.clear();
    EXPECT_TRUE(TimelineFrames::zones(document, {0.5}, {}, detect, stopped.get_token()).empty());
    EXPECT_TRUE(asked.empty());
    // A picture on the main track gives its frame at any time.
    asked.clear();
    EXPECT_EQ(TimelineFrames::zones(clipDocument(media("picture.jpg"), 5), {3}, {}, detect).count(3), 1u);
    EXPECT_EQ(asked.size(), 1u);
    // A canvas without a width keeps the answered time with an empty list.
    document.renderSize.width = 0;
    found = TimelineFrames::zones(document, {0.5}, {}, detect);
    ASSERT_EQ(found.count(0.5), 1u);
    EXPECT_TRUE(found[0.5].empty());
    EXPECT_TRUE(fs::is_empty(temporary.path())); // every working folder is gone
}

TEST(FrameSampler, GrabsRawFramesOfExactlyTheAskedSize) {
    test::TempDir temporary, tools;
    test::ScopedEnv tmpdir("TMPDIR", temporary.path().string());
    std::optional<ColorFrame> frame = FrameSampler::grab("ffmpeg", media("clip.mp4"), 0.5, 360, 202);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 360);
    EXPECT_EQ(frame->height, 202);
    EXPECT_EQ(frame->rgba.size(), 360u * 202u * 4u);
    EXPECT_FALSE(FrameSampler::grab("ffmpeg", media("clip.mp4"), 30, 360, 202)); // past the end
    EXPECT_FALSE(FrameSampler::grab("ffmpeg", media("corrupt.mp4"), 0, 360, 202));

    // A program that writes one byte too few, or exactly enough.
    for (std::size_t bytes : {std::size_t(8 * 6 * 4 - 1), std::size_t(8 * 6 * 4)}) {
        SCOPED_TRACE(bytes);
        fs::path fake = tools / ("ffmpeg-" + std::to_string(bytes));
        test::writeFile(fake, "#!/bin/sh\nfor last; do :; done\nhead -c " + std::to_string(bytes) +
                                  " /dev/zero > \"$last\"\n");
        fs::permissions(fake, fs::perms::owner_all);
        EXPECT_EQ(FrameSampler::grab(fake.string(), media("clip.mp4"), 0, 8, 6).has_value(), bytes == 8 * 6 * 4);
    }
    EXPECT_TRUE(fs::is_empty(temporary.path())); // no raw file is left behind
}

TEST(FrameSampler, LooksAtAllFramesInOneCall) {
    TimelineDocument document = clipDocument(media("clip.mp4"), 2);
    std::vector<std::pair<std::int64_t, std::int64_t>> sizes;
    int calls = 0;
    auto look = [&](const std::vector<ColorFrame>& frames, std::stop_token) {
        ++calls;
        for (const ColorFrame& frame : frames)
            sizes.emplace_back(frame.width, frame.height);
        // Fewer answers than frames: only the first frames get entries.
        return std::optional<std::vector<Zones>>{{Zones{{{0, 0, 0.1, 0.1}, ZoneKind::face}}}};
    };
    TimedZones found = FrameSampler::zones(document, {0.5, 3, 1.0}, {}, look);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sizes, (std::vector<std::pair<std::int64_t, std::int64_t>>{{360, 640}, {360, 640}}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.count(0.5), 1u);

    // The proxy is grabbed instead of the source; an unreadable one leaves no frame, so no look.
    calls = 0;
    EXPECT_TRUE(FrameSampler::zones(document, {0.5}, {{media("clip.mp4").string(), media("corrupt.mp4")}}, look)
                    .empty());
    EXPECT_EQ(calls, 0);
}

TEST(WinRTFaceDetector, FindsTheFaceOfAPortraitInFilesAndOnTheTimeline) {
    ASSERT_TRUE(fs::exists(kPortrait)) << "python3-skimage is one of the project's packages";
    test::TempDir dir;
    test::RunOutput plain = test::runProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                              "color=c=gray:s=320x240", "-frames:v", "1", (dir / "plain.jpg").string()});
    ASSERT_EQ(plain.status, 0) << plain.err;

    WinRTFaceDetector detector;
    ASSERT_TRUE(detector.isAvailable());
    std::optional<Zones> portrait = detector.zonesInImage(kPortrait);
    ASSERT_TRUE(portrait);
    EXPECT_TRUE(hasKind(*portrait, ZoneKind::face));
    EXPECT_TRUE(hasKind(*portrait, ZoneKind::mouth));
    std::optional<Zones> nobody = detector.zonesInImage(dir / "plain.jpg");
    ASSERT_TRUE(nobody);
    EXPECT_TRUE(nobody->empty());
    EXPECT_EQ(detector.facesOnStills({dir / "plain.jpg", kPortrait}), (FaceCheck{true, true}));

    // Through the frame sampler: the portrait as the main picture of a square
    // canvas, seen at any time.
    TimelineDocument document = clipDocument(kPortrait, 5, {1080, 1080});
    TimedZones onTimeline = detector.probe(document)({2}, {});
    ASSERT_EQ(onTimeline.count(2), 1u);
    EXPECT_TRUE(hasKind(onTimeline[2], ZoneKind::face));

    // The default detector falls back to the same analysis while the engine is missing.
    EngineFaceDetector engineDetector;
    EXPECT_TRUE(engineDetector.isAvailable());
    EXPECT_EQ(engineDetector.zonesInImage(kPortrait), portrait);
}

// Records the frames it is shown and answers as told.
class RecordingEngine final : public VisionEngine {
public:
    std::optional<std::vector<Zones>> answer;
    mutable std::vector<std::pair<std::int64_t, std::int64_t>> sizes;

    std::optional<std::string> unavailable() const override { return std::nullopt; }
    std::optional<std::vector<Zones>> zones(const std::vector<ColorFrame>& frames, std::stop_token) const override {
        for (const ColorFrame& frame : frames)
            sizes.emplace_back(frame.width, frame.height);
        return answer;
    }
};

TEST(EngineFaceDetector, SamplesPicturesForTheEngine) {
    auto engine = std::make_shared<RecordingEngine>();
    VisionEngines::setCurrent(engine);
    EngineFaceDetector detector;
    EXPECT_TRUE(detector.isAvailable());

    engine->answer = std::vector<Zones>{Zones{{{0.1, 0.1, 0.2, 0.2}, ZoneKind::face}}};
    std::optional<Zones> zones = detector.zonesInImage(media("odd-333x187.jpg"));
    ASSERT_TRUE(zones);
    EXPECT_EQ(zones->size(), 1u);
    engine->answer = std::vector<Zones>{};
    EXPECT_EQ(detector.zonesInImage(kPortrait), Zones{}); // no frames back: an empty list
    engine->answer = std::nullopt;
    EXPECT_EQ(detector.zonesInImage(kPortrait), std::nullopt);
    // A JPEG keeps its aspect; a PNG has no JPEG size and is taken as 1080 × 1920.
    EXPECT_EQ(engine->sizes, (std::vector<std::pair<std::int64_t, std::int64_t>>{{360, 202}, {360, 640}, {360, 640}}));
    VisionEngines::setCurrent(nullptr);
}

} // namespace
} // namespace rediv
