#include "editing/motion_ops.h"

#include <fstream>

#include <gtest/gtest.h>

#include "base/url.h"
#include "motion/motion_clip.h"
#include "motion/motion_command.h"
#include "support/test_support.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using namespace EditOpApplier;

TimelineDocument document(double length) {
    TimelineDocument doc;
    TimelineTrack main;
    main.kind = TrackKind::primaryVideo;
    main.isMagnetic = true;
    TimelineSegment shot;
    shot.sourceURL = "file:///clips/a.mp4";
    shot.duration = length;
    main.segments.push_back(shot);
    doc.tracks.push_back(main);
    return doc;
}

MotionVariable slot(std::string id, MotionVariable::Kind kind, JSONValue defaultValue = JSONValue()) {
    MotionVariable v;
    v.id = id;
    v.label = id;
    v.type = kind;
    v.defaultValue = std::move(defaultValue);
    return v;
}

// Three small templates: an editable price card of the house with a logo and
// a timing block, the user's own opaque intro, and a vendor card.
struct Library {
    test::TempDir folder;
    std::vector<MotionTemplate> templates;
    int calls = 0;

    Library() {
        std::ofstream(folder / "rediv.template.json") << R"({"timing":{"min":2,"max":6}})";
        MotionTemplate price;
        price.id = "vazu-motion/promo-card";
        price.folder = URL::fileURL(folder.path().string()).absoluteString;
        price.name = "Promo card";
        price.supportsAlpha = true;
        price.editable = true;
        MotionVariable amount = slot("price", MotionVariable::Kind::number, 99);
        amount.max = 1000;
        price.variables = {slot("title", MotionVariable::Kind::string, "ลด"), amount,
                           slot("logo", MotionVariable::Kind::image, "")};
        MotionTemplate intro;
        intro.id = "user/intro";
        intro.folder = "file:///motions/intro";
        intro.name = "อินโทรร้าน";
        intro.source = MotionTemplateSource::user;
        MotionTemplate vendor;
        vendor.id = "do40/sale-card";
        vendor.folder = "file:///motions/sale-card";
        vendor.name = "Sale card";
        vendor.source = MotionTemplateSource::vendor;
        templates = {price, intro, vendor};
    }

    MotionLibrary function() {
        return [this] {
            ++calls;
            return templates;
        };
    }
};

EditCommandBrief::Op motionOp(std::string name, std::optional<double> atMs) {
    EditCommandBrief::Op op;
    op.op = std::move(name);
    op.at_ms = atMs;
    return op;
}

PendingEdit edit(const std::variant<PendingEdit, LayerOpRefusal>& result) {
    if (const LayerOpRefusal* refusal = std::get_if<LayerOpRefusal>(&result))
        ADD_FAILURE() << refusal->message;
    return std::holds_alternative<PendingEdit>(result) ? std::get<PendingEdit>(result)
                                                       : PendingEdit::make({PendingEdit::Kind::Motion{}}, "", "");
}

MotionCommand command(const PendingEdit& e) {
    return std::get<PendingEdit::Kind::Motion>(e.kind.value).value;
}

std::string refusal(const std::variant<PendingEdit, LayerOpRefusal>& result) {
    const LayerOpRefusal* r = std::get_if<LayerOpRefusal>(&result);
    return r ? r->message : "(no refusal)";
}

TEST(MotionOps, NewMotionTitlesLengthsAndReferences) {
    Library library;
    EditOpContext context;
    context.attachments = {"/p/1.png", "/p/2.png", "/p/3.png", "/p/4.png"};
    EditCommandBrief::Op op = motionOp("create_motion", std::nullopt);
    op.start_ms = 65000;
    op.text = "SALE";
    op.reason = "เปิดคลิปให้สะดุดตา";
    const PendingEdit e = edit(motionProposal(op, document(120), context, library.function()));
    EXPECT_EQ(command(e).brief, "กราฟิกเคลื่อนไหวแสดงข้อความ\nข้อความบนจอ: \"SALE\"");
    EXPECT_EQ(command(e).duration, 4.0);
    EXPECT_EQ(command(e).references.size(), 3u);
    EXPECT_EQ(e.title, "สร้างโมชันใหม่ด้วย AI 1:05 (~฿10–50 · รอ 1–3 นาที): กราฟิกเคลื่อนไหวแสดงข้อความ ข้อความบนจอ: "
                       "\"SALE\" · 4.0 วิ · ใช้รูปตัวอย่าง 3 รูป");
    EXPECT_EQ(e.detail, "เปิดคลิปให้สะดุดตา — กด ✓ = ตกลงให้ AI สร้าง (มีค่า AI ~฿10–50) เสร็จแล้วแอปวางให้ที่เวลานี้ "
                        "ระหว่างรอตัดต่ออย่างอื่นได้");
    EXPECT_EQ(library.calls, 0);

    for (auto [ms, seconds] : {std::pair{500.0, 2.0}, {60000.0, 15.0}, {1e300, 15.0}}) {
        op.duration_ms = ms;
        EXPECT_EQ(command(edit(motionProposal(op, document(10), {}, library.function()))).duration, seconds) << ms;
    }
    op.brief = "  ";
    op.text = std::nullopt;
    EXPECT_EQ(refusal(motionProposal(op, document(10), {}, library.function())),
              "สร้างโมชันใหม่ไม่ได้: ไม่ได้บรรยายว่าอยากได้แบบไหน (brief)");
}

TEST(MotionOps, TimeIsRequiredAndPulledIntoTheDocument) {
    Library library;
    EXPECT_EQ(refusal(motionProposal(motionOp("create_motion", std::nullopt), document(10), {}, library.function())),
              "ใส่โมชันไม่ได้: ไม่ได้บอกเวลา (at_ms)");
    EditCommandBrief::Op op = motionOp("add_motion", -500);
    op.motionTemplate = "   ";
    op.brief = "ลูกศรชี้สินค้า";
    const PendingEdit early = edit(motionProposal(op, document(10), {}, library.function()));
    EXPECT_EQ(command(early).at, 0);
    EXPECT_TRUE(command(early).isNew());
    op.at_ms = 1e300;
    EXPECT_EQ(command(edit(motionProposal(op, document(10), {}, library.function()))).at, 10);
    EXPECT_EQ(command(edit(motionProposal(op, TimelineDocument{}, {}, library.function()))).at, 0);
}

TEST(MotionOps, TemplateMotion) {
    Library library;
    EditOpContext context;
    context.attachments = {"/p/1.png", "/p/2.png", "/p/3.png", "/p/4.png"};
    EditCommandBrief::Op op = motionOp("add_motion", 3000);
    op.motionTemplate = "Promo-Card";
    op.values = std::map<std::string, std::string>{{"title", "ลดครึ่งราคา"}, {"price", "199 บาท"}, {"size", "L"}};
    op.images = std::map<std::string, std::string>{{"logo", " 4 "}, {"title", "1"}};
    op.duration_ms = 9000;
    op.position = "Top Right";
    const PendingEdit e = edit(motionProposal(op, document(10), context, library.function()));
    const MotionCommand c = command(e);
    EXPECT_EQ(c.templateID, "vazu-motion/promo-card");
    EXPECT_EQ(c.values, (std::map<std::string, std::string>{{"price", "199 บาท"}, {"title", "ลดครึ่งราคา"}}));
    EXPECT_EQ(c.images, (std::map<std::string, std::string>{{"logo", "file:///p/4.png"}}));
    EXPECT_EQ(c.duration, 6);
    EXPECT_EQ(c.placement, MotionScenePlacement::cornerTopRight);
    EXPECT_EQ(e.title, "โมชัน 0:03: Promo card (เทมเพลต · ฟรี) — 199 · “ลดครึ่งราคา” · วางมุมขวาบน · ใส่รูปแนบ 1 รูป");
    EXPECT_EQ(e.detail, "ไม่ได้ใช้ช่อง size (เทมเพลตนี้ไม่มี หรือค่าไม่ตรงชนิด) — กด ✓ แล้วแอปเรนเดอร์ในเครื่อง (ไม่มีค่า AI) "
                        "แล้ววางให้ที่เวลานี้");
    EXPECT_EQ(library.calls, 1);

    op.values = std::map<std::string, std::string>{{"price", "5000"}};
    EXPECT_EQ(refusal(motionProposal(op, document(10), context, library.function())),
              "ใส่โมชัน Promo card ที่ 0:03 ไม่ได้: price: เกิน 1000");

    for (const char* number : {"5", "0", "-1", "2.5"}) {
        op.values.reset();
        op.images = std::map<std::string, std::string>{{"logo", number}};
        EXPECT_TRUE(command(edit(motionProposal(op, document(10), context, library.function()))).images.empty())
            << number;
    }

    EditCommandBrief::Op intro = motionOp("add_motion", 0);
    intro.motionTemplate = "user/intro";
    intro.values = std::map<std::string, std::string>{{"title", "x"}};
    intro.duration_ms = 3000;
    const PendingEdit mine = edit(motionProposal(intro, document(10), {}, library.function()));
    EXPECT_EQ(mine.title, "โมชัน 0:00: อินโทรร้าน (เทมเพลตของคุณ · ฟรี) · เทมเพลตนี้ทึบเต็มจอ");
    EXPECT_TRUE(command(mine).values.empty());
    EXPECT_FALSE(command(mine).duration);
    intro.position = "full";
    EXPECT_EQ(edit(motionProposal(intro, document(10), {}, library.function())).title,
              "โมชัน 0:00: อินโทรร้าน (เทมเพลตของคุณ · ฟรี) · วางเต็มจอ (แทรกภาพ)");
}

TEST(MotionOps, TemplateRefusals) {
    Library library;
    EditCommandBrief::Op op = motionOp("add_motion", 0);
    op.motionTemplate = "ไม่มีจริง";
    EXPECT_EQ(refusal(motionProposal(op, document(10), {}, library.function())),
              "ใส่โมชันไม่ได้: ไม่มีเทมเพลตชื่อ “ไม่มีจริง” ในรายการ");
    EXPECT_EQ(refusal(motionProposal(op, document(10), {}, [] { return std::vector<MotionTemplate>{}; })),
              "ใส่โมชัน “ไม่มีจริง” ไม่ได้: ไม่พบเทมเพลตโมชันในเครื่องนี้");
}

TEST(MotionOps, ResolveTemplate) {
    Library library;
    const auto id = [&](std::string_view text) {
        std::optional<MotionTemplate> t = resolveMotionTemplate(text, library.templates);
        return t ? t->id : std::string("-");
    };
    EXPECT_EQ(id("Promo-Card"), "vazu-motion/promo-card"); // the one id that contains it, without case
    EXPECT_EQ(id("VAZU-MOTION/PROMO-CARD"), "vazu-motion/promo-card");
    EXPECT_EQ(id("sale-card"), "do40/sale-card");
    EXPECT_EQ(id("อินโทรร้าน"), "user/intro");
    EXPECT_EQ(id("promo"), "vazu-motion/promo-card");
    EXPECT_EQ(id("card"), "-"); // two contain it
    EXPECT_EQ(id("in"), "-");   // too short to search
}

TEST(MotionOps, PlacementWords) {
    const std::pair<const char*, std::optional<MotionScenePlacement>> cases[] = {
        {"Top Right", MotionScenePlacement::cornerTopRight}, {"right_top", MotionScenePlacement::cornerTopRight},
        {"มุมขวาบน", MotionScenePlacement::cornerTopRight},  {"upper", MotionScenePlacement::topHalf},
        {"corner_top_left", MotionScenePlacement::cornerTopLeft}, {"Lower Third", MotionScenePlacement::lowerThird},
        {"เต็มจอ", MotionScenePlacement::fullCutaway},        {"sideways", std::nullopt},
    };
    for (const auto& [word, want] : cases)
        EXPECT_EQ(motionPlacement(std::string(word)), want) << word;
    EXPECT_FALSE(motionPlacement(std::nullopt));
}

TEST(MotionClip, PlacesTheFinishedClipPosed) {
    TimelineDocument doc = document(10);
    const TimelineDocument untouched = doc;
    EXPECT_FALSE(placeMotionClip(doc, "file:///m.mov", 1, 0.05, MotionScenePlacement::center, "🎬 โมชัน"));
    EXPECT_EQ(doc, untouched);
    const std::optional<UUID> id =
        placeMotionClip(doc, "file:///m.mov", -2, 3, MotionScenePlacement::cornerTopLeft, "🎬 โมชัน");
    ASSERT_TRUE(id);
    const TimelineSegment* clip = doc.findSegment(*id);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->timelineStart, 0);
    EXPECT_EQ(clip->scale, 0.45);
    EXPECT_EQ(clip->offsetX, -0.25);
    EXPECT_EQ(clip->offsetY, 0.27);
}

} // namespace
} // namespace rediv
