#include <algorithm>

#include <gtest/gtest.h>

#include "base/url.h"
#include "looks/overlay_placing.h"
#include "media/media_documents.h"
#include "media/winrt_face_detector.h"
#include "timeline/overlay_item.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;
using OverlayPlacement::ZoneKind;

// NASA's public-domain portrait of Eileen Collins, as Debian ships it with scikit-image.
const fs::path kPortrait = "/usr/lib/python3/dist-packages/skimage/data/astronaut.png";

TEST(OverlayPlacement, MovesATitleOffTheFaceOfARealPortrait) {
    ASSERT_TRUE(fs::exists(kPortrait)) << "python3-skimage is one of the project's packages";
    WinRTFaceDetector detector;
    ASSERT_TRUE(detector.isAvailable());
    TimelineDocument document = test::mediaDocument(
        {test::mediaTrack(TrackKind::primaryVideo,
                          {test::mediaSegment(URL::fileURL(kPortrait.string()).absoluteString, 0, 5)})},
        {1080, 1080});

    // The title sits on the face the detector finds; the square portrait fills the square canvas.
    const std::optional<Zones> found = detector.zonesInImage(kPortrait);
    ASSERT_TRUE(found);
    const Zones& zones = *found;
    const auto face = std::find_if(zones.begin(), zones.end(), [](const auto& z) { return z.kind == ZoneKind::face; });
    ASSERT_NE(face, zones.end());
    OverlayItem title = OverlayItem::makeText("ลดราคาวันนี้", 0.5, 0.3); // two frames
    title.titleStyle = TitleStyle::box;
    title.widthPct = 0.5;
    title.fontSizePct = 0.06;
    title.centerX = face->rect.x + face->rect.width / 2;
    title.centerY = face->rect.y + face->rect.height / 2;
    document.overlays = {title};

    const OverlayPlacement::Report report = OverlayPlacement::place(document, std::nullopt, detector.probe(document));
    EXPECT_GT(report.frames, 0);
    ASSERT_EQ(report.moves.size(), 1u);
    const auto& reasons = report.moves[0].reasons;
    EXPECT_TRUE(std::find(reasons.begin(), reasons.end(), "หลบหน้า") != reasons.end() ||
                std::find(reasons.begin(), reasons.end(), "หลบปาก") != reasons.end())
        << report.summary();
    EXPECT_NE(document.overlays[0].centerY, title.centerY);
    EXPECT_LT(report.moves[0].costAfter, report.moves[0].costBefore);
}

} // namespace
} // namespace rediv
