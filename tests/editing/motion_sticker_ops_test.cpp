#include "editing/motion_sticker_ops.h"

#include <gtest/gtest.h>

#include "editing/edit_op_plan.h"
#include "motion/motion_clip.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using namespace EditOpApplier;

MotionSticker sticker(std::string slug, std::string name, MotionSticker::Spot spot) {
    MotionSticker s;
    s.slug = std::move(slug);
    s.name = std::move(name);
    s.spot = spot;
    return s;
}

// Two stickers: a party hat and an arrow.
std::optional<MotionSticker> fakeFind(std::string_view id) {
    if (id == "anim:party-hat")
        return sticker("party-hat", "หมวกปาร์ตี้", MotionSticker::Spot::top);
    if (id == "anim:arrow")
        return sticker("arrow", "ลูกศร", MotionSticker::Spot::point);
    return std::nullopt;
}

EditCommandBrief::Op stickerOp(std::optional<std::string> emoji, std::optional<double> atMs) {
    EditCommandBrief::Op op;
    op.op = "add_sticker";
    op.emoji = std::move(emoji);
    op.at_ms = atMs;
    return op;
}

PendingEdit planned(const EditCommandBrief::Op& op) {
    auto result = motionStickerProposal(op, fakeFind);
    if (!result || !std::holds_alternative<PendingEdit>(*result)) {
        ADD_FAILURE() << "no edit";
        return {};
    }
    return std::get<PendingEdit>(*result);
}

std::string refusal(const EditCommandBrief::Op& op) {
    auto result = motionStickerProposal(op, fakeFind);
    if (!result || !std::holds_alternative<LayerOpRefusal>(*result))
        return "(no refusal)";
    return std::get<LayerOpRefusal>(*result).message;
}

TEST(MotionStickerOps, PlansAStickerEdit) {
    EditCommandBrief::Op op = stickerOp(" anim:party-hat ", -1000);
    op.reason = "ฉลอง";
    const PendingEdit e = planned(op);
    EXPECT_EQ(e.title, "สติกเกอร์ขยับ หมวกปาร์ตี้ 0:00");
    EXPECT_EQ(e.detail, "ฉลอง");
    EXPECT_EQ(std::get<PendingEdit::Kind::Sticker>(e.kind.value),
              (PendingEdit::Kind::Sticker{-1.0, "anim:party-hat", 2.0}));

    for (auto [ms, seconds] : {std::pair{100.0, 0.3}, {20000.0, 10.0}, {1e300, 10.0}}) {
        op.duration_ms = ms;
        EXPECT_EQ(std::get<PendingEdit::Kind::Sticker>(planned(op).kind.value).duration, seconds) << ms;
    }
    EXPECT_FALSE(motionStickerProposal(stickerOp("ANIM:party-hat", 0), fakeFind));
    EXPECT_FALSE(motionStickerProposal(stickerOp("🎉", 0), fakeFind));
    EditCommandBrief::Op byPath = stickerOp("🎉", 0);
    byPath.path = "anim:arrow";
    EXPECT_EQ(planned(byPath).title, "สติกเกอร์ขยับ ลูกศร 0:00");
}

TEST(MotionStickerOps, Refusals) {
    const std::string longID = "anim:" + std::string(55, 'x');
    EXPECT_EQ(refusal(stickerOp(longID, std::nullopt)),
              "ใส่สติกเกอร์ไม่ได้: ไม่รู้จัก “anim:" + std::string(35, 'x') + "” — ดูรหัส anim:… จาก list_stickers");
    EXPECT_EQ(refusal(stickerOp("anim:arrow", std::nullopt)), "ใส่สติกเกอร์ไม่ได้: ไม่ได้บอกเวลา (at_ms)");
}

TEST(MotionStickerOps, SizeOrPositionMakesALookEdit) {
    EditCommandBrief::Op op = stickerOp("anim:arrow", 2000);
    op.x_pct = 150;
    PendingEdit e = planned(op);
    const LookEdit& look = std::get<PendingEdit::Kind::Look>(e.kind.value).value;
    EXPECT_EQ(look.at, 2.0);
    const LookEdit::Sticker& change = std::get<LookEdit::Sticker>(look.change);
    EXPECT_EQ(change.x, 0.98);
    EXPECT_EQ(change.y, std::nullopt);
    EXPECT_EQ(change.size, std::nullopt);
    EXPECT_EQ(change.emoji, "anim:arrow");
    EXPECT_EQ(e.title, "สติกเกอร์ขยับ ลูกศร 0:02");

    op.width_pct = 30;
    e = planned(op);
    EXPECT_EQ(std::get<LookEdit::Sticker>(std::get<PendingEdit::Kind::Look>(e.kind.value).value.change).size, 0.3);
    EXPECT_EQ(e.title, "สติกเกอร์ขยับ ลูกศร 0:02 · กว้าง 30%");
    op.scale_pct = 500;
    EXPECT_EQ(std::get<LookEdit::Sticker>(std::get<PendingEdit::Kind::Look>(planned(op).kind.value).value.change).size, 4.0);
}

TEST(MotionStickerOps, FramesFolders) {
    const MotionSticker hat = *fakeFind("anim:party-hat");
    EditOpContext context;
    context.cutoutDirectory = "/p/assets/cutouts";
    EXPECT_EQ(context.motionStickerFolder(hat), std::filesystem::path("/p/stickers/anim/party-hat"));
    context.stickerDirectory = "/s";
    EXPECT_EQ(context.motionStickerFolder(hat), std::filesystem::path("/s/anim/party-hat"));
    const std::filesystem::path own = EditOpContext{}.motionStickerFolder(hat);
    EXPECT_EQ(own.filename(), "party-hat");
    EXPECT_NE(own.parent_path().parent_path(), std::filesystem::temp_directory_path() / "rediv-stickers");
}

TEST(MotionStickerOps, AddingSizesAndPlacesTheSticker) {
    TimelineDocument doc;
    TimelineTrack main;
    main.kind = TrackKind::primaryVideo;
    main.isMagnetic = true;
    TimelineSegment shot;
    shot.sourceURL = "file:///a.mp4";
    shot.duration = 20;
    main.segments.push_back(shot);
    doc.tracks.push_back(main);
    const MotionSticker hat = *fakeFind("anim:party-hat");
    const std::optional<UUID> id = addMotionSticker(doc, hat, 3, 0.3, "/p/stickers/anim/party-hat");
    ASSERT_TRUE(id);
    const OverlayItem& item = doc.overlays.back();
    EXPECT_EQ(item.id, *id);
    EXPECT_EQ(item.imageURL, "file:///p/stickers/anim/party-hat/000.png");
    EXPECT_EQ(item.motionSticker, "anim:party-hat");
    EXPECT_EQ(item.label, "หมวกปาร์ตี้");
    EXPECT_GE(item.duration, 1.0);
    EXPECT_NEAR(item.widthPct, hat.defaultWidthPct(1080, 1920), 1e-12);
    EXPECT_EQ(item.centerX, 0.5);
    EXPECT_NEAR(item.centerY, 0.8, 1e-12);
    EXPECT_EQ(item.fadeSeconds, 0.12);
}

} // namespace
} // namespace rediv
