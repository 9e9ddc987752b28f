#include "editing/color_requests.h"

#include "color/colour_frames.h"
#include "colour_documents.h"
#include "media/vision_engine.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using EditOpApplier::ReorderRefusal;
using test::colourDocument;

// Frames of a warm, dark scene for every file but "missing.mp4"; every call is counted.
struct FakeFrames {
    std::shared_ptr<std::vector<std::string>> files = std::make_shared<std::vector<std::string>>();
    ColorFrameSource source() const {
        return [files = files](const std::string& file, TimeRange, std::stop_token) {
            files->push_back(file);
            if (file.ends_with("missing.mp4"))
                return std::vector<ColorFrame>{};
            if (file.ends_with("dark.mp4"))
                return std::vector<ColorFrame>{test::flatFrame(0.01f)};
            return std::vector<ColorFrame>{test::scene({1.08f, 1, 0.9f}, 0.7f), test::scene({1.08f, 1, 0.9f}, 0.7f)};
        };
    }
};

// A vision engine that finds one face in the middle of every frame.
class OneFaceEngine final : public VisionEngine {
public:
    std::optional<std::string> unavailable() const override { return std::nullopt; }
    std::optional<std::vector<std::vector<OverlayPlacement::Zone>>> zones(const std::vector<ColorFrame>& frames,
                                                                         std::stop_token) const override {
        const OverlayPlacement::Zone face{{0.4, 0.4, 0.2, 0.2}, OverlayPlacement::ZoneKind::face};
        const OverlayPlacement::Zone mouth{{0.45, 0.42, 0.1, 0.05}, OverlayPlacement::ZoneKind::mouth};
        return std::vector<std::vector<OverlayPlacement::Zone>>(frames.size(), {face, mouth});
    }
};

struct EngineScope {
    explicit EngineScope(std::shared_ptr<const VisionEngine> engine) { VisionEngines::setCurrent(std::move(engine)); }
    ~EngineScope() { VisionEngines::setCurrent(nullptr); }
};

std::string message(const ColorResolution& resolved) {
    return std::get<ReorderRefusal>(*resolved).message;
}

const PendingEdit& edit(const ColorResolution& resolved) { return std::get<PendingEdit>(*resolved); }

const std::vector<ColorChange>& changes(const ColorResolution& resolved) {
    return std::get<PendingEdit::Kind::Color>(edit(resolved).kind.value).changes;
}

TEST(ColorAutoRequest, FindsASplitShotThroughItsPiece) {
    TimelineDocument d = colourDocument();
    ColorAutoRequest request;
    request.shots = std::vector<std::int64_t>{3};
    request.pieces = d.shotPieces({3});
    request.reason = "เหตุผล";
    d.split(9, std::nullopt);
    FakeFrames frames;
    const ColorResolution resolved = request.resolve(d, {}, {}, {}, frames.source());
    ASSERT_OK(resolved);
    ASSERT_EQ(changes(resolved).size(), 2u);
    EXPECT_EQ(changes(resolved)[0].shot.segmentID, d.tracks[0].segments[2].id);
    EXPECT_EQ(changes(resolved)[1].shot.segmentID, d.tracks[0].segments[3].id);
    EXPECT_TRUE(edit(resolved).title.starts_with("ปรับสีอัตโนมัติ 2 ช็อต: ปรับอัตโนมัติ 2 ช็อต")) << edit(resolved).title;
    EXPECT_EQ(edit(resolved).detail, "เหตุผล · วัดจากภาพจริง ค่าที่ได้อยู่ในแท็บ สี ปรับต่อได้");
    EXPECT_EQ(std::get<PendingEdit::Kind::Color>(edit(resolved).kind.value).at, std::nullopt);
    EXPECT_EQ(*frames.files, (std::vector<std::string>{"/clips/talk.mp4", "/clips/talk.mp4"}));
}

TEST(ColorAutoRequest, ReportsProgressAndUsesTheFacesOfTheEngine) {
    const EngineScope engine(std::make_shared<OneFaceEngine>());
    const TimelineDocument d = colourDocument();
    ColorAutoRequest request;
    request.shots = std::vector<std::int64_t>{1, 2, 3};
    request.pieces = d.shotPieces({1, 2, 3});
    std::vector<std::pair<std::size_t, std::size_t>> seen;
    const ColorResolution resolved = request.resolve(
        d, {}, [&seen](std::size_t done, std::size_t total) { seen.emplace_back(done, total); }, {},
        FakeFrames{}.source());
    ASSERT_OK(resolved);
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));

    ColorAutoRequest one;
    one.shots = std::vector<std::int64_t>{2};
    one.pieces = d.shotPieces({2});
    one.match = true;
    const ColorResolution single = one.resolve(d, {}, {}, {}, FakeFrames{}.source());
    ASSERT_OK(single);
    EXPECT_TRUE(edit(single).title.starts_with("ปรับสีอัตโนมัติ ช็อต [2]: ")) << edit(single).title;
    EXPECT_NE(edit(single).title.find("มีหน้าคน — เก็บผิวอุ่นไว้"), std::string::npos) << edit(single).title;
    EXPECT_EQ(std::get<PendingEdit::Kind::Color>(edit(single).kind.value).at, 4);
}

TEST(ColorAutoRequest, RefusalsAndCancel) {
    TimelineDocument d = colourDocument();
    FakeFrames frames;
    ColorAutoRequest gone;
    gone.includeMain = false;
    gone.others = {UUID::random()};
    EXPECT_EQ(message(gone.resolve(d, {}, {}, {}, frames.source())), "auto_color: ไม่พบคลิปที่ขอบนไทม์ไลน์แล้ว");
    ColorAutoRequest inset = gone;
    inset.others = {d.tracks[1].segments[0].id};
    const ColorResolution insetResolved = inset.resolve(d, {}, {}, {}, frames.source());
    ASSERT_OK(insetResolved);
    EXPECT_TRUE(edit(insetResolved).title.starts_with("ปรับสีอัตโนมัติ ภาพแทรก: "));
    ColorAutoRequest numbers;
    numbers.shots = std::vector<std::int64_t>{2, 6, 8};
    EXPECT_EQ(message(numbers.resolve(d, {}, {}, {}, frames.source())), "auto_color: ไม่มีช็อต [6] [8] บนไทม์ไลน์");
    ColorAutoRequest moved;
    moved.pieces = std::vector<SourcePiece>{{"file:///clips/elsewhere.mp4", 0, 4, UUID::random()}};
    moved.shots = std::vector<std::int64_t>{1};
    EXPECT_EQ(message(moved.resolve(d, {}, {}, {}, frames.source())), "auto_color: ช็อตที่ขอไม่อยู่บนไทม์ไลน์แล้ว");
    TimelineDocument noMain = d;
    noMain.tracks.erase(noMain.tracks.begin());
    EXPECT_EQ(message(inset.resolve(noMain, {}, {}, {}, frames.source())), "auto_color: ไม่มีภาพหลัก");

    TimelineDocument dark = d;
    dark.tracks[0].segments[0].sourceURL = "file:///clips/dark.mp4";
    ColorAutoRequest first;
    first.shots = std::vector<std::int64_t>{1};
    first.pieces = dark.shotPieces({1});
    EXPECT_EQ(message(first.resolve(dark, {}, {}, {}, frames.source())),
              "auto_color: ช็อตมืดเกินกว่าจะวัดสี — ไม่ได้ปรับ");

    std::stop_source stop;
    stop.request_stop();
    const std::size_t before = frames.files->size();
    EXPECT_ERROR(ColorAutoRequest{}.resolve(d, {}, {}, stop.get_token(), frames.source()), ErrorCode::Cancelled);
    EXPECT_EQ(frames.files->size(), before);
}

TEST(ColorAutoRequest, GapClipsAreNeverSampled) {
    TimelineDocument d = colourDocument();
    d.tracks[0].segments[1].sourceURL = "dizezov-gap:///";
    FakeFrames frames;
    const ColorResolution resolved = ColorAutoRequest{}.resolve(d, {}, {}, {}, frames.source());
    ASSERT_OK(resolved);
    EXPECT_EQ(frames.files->size(), 4u);
    for (const ColorChange& change : changes(resolved))
        EXPECT_NE(change.shot.segmentID, d.tracks[0].segments[1].id);
    ColorAutoRequest named;
    named.shots = std::vector<std::int64_t>{2};
    EXPECT_EQ(message(named.resolve(d, {}, {}, {}, frames.source())), "auto_color: ไม่มีช็อต [2] บนไทม์ไลน์");
}

TEST(ColorMatchRequest, MatchesEveryMainShot) {
    TimelineDocument d = colourDocument();
    d.tracks[0].segments[4].sourceURL = "file:///clips/missing.mp4";
    ColorMatchRequest request;
    request.referenceShot = 1;
    request.mood = ColorFilter::warm;
    FakeFrames frames;
    const ColorResolution resolved = request.resolve(d, {}, {}, frames.source());
    ASSERT_OK(resolved);
    const std::string& title = edit(resolved).title;
    EXPECT_TRUE(title.starts_with("ทำให้สีเท่ากันทั้งคลิป (อ้างอิงช็อต [1] · โทนอบอุ่น): ความสว่างต่างกัน ")) << title;
    EXPECT_TRUE(title.ends_with(" · อ่านภาพไม่ได้ 1 ช็อต")) << title;
    EXPECT_EQ(edit(resolved).detail, "วัดจากภาพจริงทุกช็อต ค่าที่ได้อยู่ในแท็บ สี ปรับต่อได้");
    for (const ColorChange& change : changes(resolved)) {
        EXPECT_NE(change.shot.segmentID, d.tracks[0].segments[4].id);
        EXPECT_EQ(change.grade->filter, ColorFilter::warm);
    }
    // Applying the accepted changes and asking again finds nothing to change.
    TimelineDocument after = d;
    ASSERT_TRUE(after.applyColorChanges(changes(resolved)));
    EXPECT_EQ(message(request.resolve(after, {}, {}, frames.source())), "match_color: สีของทุกช็อตเท่ากันอยู่แล้ว");
}

TEST(ColorMatchRequest, Refusals) {
    const TimelineDocument d = colourDocument();
    FakeFrames frames;
    ColorMatchRequest ignored;
    ignored.referenceShot = 6;
    EXPECT_EQ(message(ignored.resolve(d, {}, {}, frames.source())),
              "match_color: ไม่มีช็อต [6] บนไทม์ไลน์ (ใช้เลข [n] จากรายการภาพหลัก)");
    ColorMatchRequest byPiece = ignored;
    byPiece.referencePiece = d.shotPieces({2})->front();
    EXPECT_OK(byPiece.resolve(d, {}, {}, frames.source()));
    byPiece.referencePiece = SourcePiece{"file:///clips/elsewhere.mp4", 0, 1, std::nullopt};
    EXPECT_EQ(message(byPiece.resolve(d, {}, {}, frames.source())), "match_color: ช็อตอ้างอิงไม่อยู่บนไทม์ไลน์แล้ว");
    TimelineDocument one = d;
    one.tracks[0].segments.resize(1);
    EXPECT_EQ(message(ColorMatchRequest{}.resolve(one, {}, {}, frames.source())),
              "match_color: ต้องมีอย่างน้อย 2 ช็อตบนภาพหลัก");
    TimelineDocument unreadable = d;
    for (TimelineSegment& s : unreadable.tracks[0].segments)
        s.sourceURL = "file:///clips/missing.mp4";
    EXPECT_EQ(message(ColorMatchRequest{}.resolve(unreadable, {}, {}, frames.source())),
              "match_color: อ่านภาพจากช็อตไม่ได้ — ไฟล์ต้นฉบับหายหรือเปิดไม่ได้");
    TimelineDocument noMain = d;
    noMain.tracks.erase(noMain.tracks.begin());
    EXPECT_EQ(message(ColorMatchRequest{}.resolve(noMain, {}, {}, frames.source())), "match_color: ไม่มีภาพหลัก");
    std::stop_source stop;
    stop.request_stop();
    EXPECT_ERROR(ColorWorkRequest{ColorMatchRequest{}}.resolve(d, {}, {}, stop.get_token(), frames.source()),
                 ErrorCode::Cancelled);
}

} // namespace
} // namespace rediv
