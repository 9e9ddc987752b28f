#include "media/face_detecting.h"

#include <gtest/gtest.h>

#include "media/engine_face_detector.h"
#include "media/media_documents.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using OverlayPlacement::ZoneKind;

// Answers by file name: "none" gives no answer, "empty" an empty list, and
// other names the zones listed for them.
class ScriptedDetector final : public FaceDetecting {
public:
    bool available = true;
    std::map<std::string, Zones> answers;
    mutable std::vector<std::string> asked;

    bool isAvailable() const override { return available; }
    std::optional<Zones> zonesInImage(const fs::path& picture, std::stop_token = {}) const override {
        asked.push_back(picture.filename().string());
        auto found = answers.find(picture.filename().string());
        if (found == answers.end())
            return std::nullopt;
        return found->second;
    }
    std::shared_ptr<const FaceDetecting> copy() const override { return std::make_shared<ScriptedDetector>(*this); }
};

OverlayPlacement::Zone zone(double w, double h, ZoneKind kind = ZoneKind::face) { return {{0.1, 0.1, w, h}, kind}; }

TEST(FaceDetecting, FaceCheckOverStills) {
    ScriptedDetector detector;
    detector.answers = {{"empty.jpg", {}},
                        {"big.jpg", {zone(0.1, 0.2)}},
                        {"small.jpg", {zone(0.1, 0.1)}},
                        {"mouth.jpg", {zone(0.5, 0.5, ZoneKind::mouth)}}};
    struct Case {
        std::vector<fs::path> stills;
        FaceCheck expected;
    };
    for (const Case& c : {
             Case{{}, {}},
             Case{{"none.jpg"}, {}},
             Case{{"none.jpg", "empty.jpg"}, {false, false}},
             Case{{"big.jpg"}, {true, true}},
             Case{{"small.jpg", "mouth.jpg"}, {true, false}},
         }) {
        SCOPED_TRACE(c.stills.size());
        EXPECT_EQ(detector.facesOnStills(c.stills), c.expected);
    }
    detector.available = false;
    EXPECT_EQ(detector.facesOnStills({"big.jpg"}), FaceCheck{});
}

TEST(FaceDetecting, UnavailableDetectorsProbeNothing) {
    TimelineDocument document = test::mediaDocument(
        {test::mediaTrack(TrackKind::primaryVideo, {test::mediaSegment("file:///v/a.mp4", 0, 10)})});
    ScriptedDetector detector;
    detector.available = false;
    ZoneProbe probe = detector.probe(document);
    detector.available = true; // decided when the probe was made
    EXPECT_TRUE(probe({1, 2}, {}).empty());
    EXPECT_TRUE(detector.asked.empty());

    NoFaceDetector none;
    EXPECT_FALSE(none.isAvailable());
    EXPECT_FALSE(none.zonesInImage("a.jpg"));
    EXPECT_TRUE(none.probe(document)({1}, {}).empty());
    EXPECT_EQ(none.facesOnStills({"a.jpg"}), FaceCheck{});

    EXPECT_TRUE(dynamic_cast<const EngineFaceDetector*>(FaceDetectors::platformDefault().get()));
}

TEST(EngineFaceDetector, SampleHeightFollowsThePicture) {
    EXPECT_EQ(EngineFaceDetector::sampleHeight(1920, 1080), 202);
    EXPECT_EQ(EngineFaceDetector::sampleHeight(1000, 1), 2);
    EXPECT_EQ(EngineFaceDetector::sampleHeight(EngineFaceDetector::defaultWidth, EngineFaceDetector::defaultHeight), 640);
}

} // namespace
} // namespace rediv
