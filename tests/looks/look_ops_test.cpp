#include "looks/look_ops.h"

#include <functional>

#include <gtest/gtest.h>

#include "editing/look_edit.h"
#include "looks/caption_looks.h"
#include "looks/look_builders.h"
#include "looks/look_fonts.h"
#include "looks/looks_fixture.h"
#include "media/vision_engine.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

using Op = EditCommandBrief::Op;
using test::LookScene;
using test::TempFolder;
using test::lookOp;

// One op and what it must answer: a proposal's title or a refusal's text.
struct OpCase {
    const char* name;
    std::function<void(Op&, LookScene&)> set;
    std::string answer;
    bool refused = true;
};

std::string answerOf(const EditOpApplier::LookProposal& proposal, bool& refused) {
    if (const auto* refusal = std::get_if<LayerOpRefusal>(&proposal)) {
        refused = true;
        return refusal->message;
    }
    refused = false;
    return std::get<PendingEdit>(proposal).title;
}

void runCases(const std::string& opName, const std::vector<OpCase>& cases,
              const std::function<EditOpApplier::LookProposal(const Op&, const TimelineDocument&)>& build) {
    for (const OpCase& c : cases) {
        TempFolder folder;
        LookScene scene(folder.path);
        Op op = lookOp(opName);
        c.set(op, scene);
        const TimelineDocument before = scene.doc();
        bool refused = false;
        EXPECT_EQ(answerOf(build(op, scene.doc()), refused), c.answer) << c.name;
        EXPECT_EQ(refused, c.refused) << c.name;
        EXPECT_EQ(scene.doc(), before) << c.name << ": planning changed the document";
    }
}

std::string id8(const UUID& id) { return id.uuidString().substr(0, 8); }

struct Fonts {
    explicit Fonts(std::vector<std::string> names) { LookFonts::setFamilies(std::move(names)); }
    ~Fonts() { LookFonts::setFamilies(std::nullopt); }
};

TEST(LookOps, DispatchAndNaming) {
    TempFolder folder;
    LookScene scene(folder.path);
    bool refused = false;
    EXPECT_EQ(answerOf(EditOpApplier::lookProposal(lookOp("Set_Title_Style"), scene.doc()), refused),
              "ไม่รู้จัก op Set_Title_Style");
    const std::string P = "X: ";
    auto named = [&](Op op, std::string_view fallback = "main") {
        auto found = EditOpApplier::lookItem(op, scene.doc(), P, fallback);
        if (auto* refusal = std::get_if<LayerOpRefusal>(&found))
            return refusal->message;
        return EditOpApplier::lookName(std::get<LayerItemRef>(found), scene.doc()).name;
    };
    Op op = lookOp("set_transform");
    op.shot = 1;
    EXPECT_EQ(named(op), "ช็อต [1]");
    op.id = "zzzzzzzz";
    EXPECT_EQ(named(op), "X: ไม่พบชิ้นที่มี id zzzzzzzz");
    op = lookOp("set_transform");
    for (auto [n, text] : {std::pair<std::int64_t, std::string>{0, "X: ไม่มีช็อต [0] (ใช้เลข [n] จากรายการภาพหลัก)"},
                           {6, "X: ไม่มีช็อต [6] (ใช้เลข [n] จากรายการภาพหลัก)"},
                           {2, "X: ช็อต [2] ไม่อยู่บนไทม์ไลน์ (ตัดออกแล้ว หรือเป็นช่องว่าง)"},
                           {3, "X: ช็อต [3] ไม่อยู่บนไทม์ไลน์ (ตัดออกแล้ว หรือเป็นช่องว่าง)"},
                           {5, "ช็อต [5]"}}) {
        op.shot = n;
        EXPECT_EQ(named(op), text) << n;
    }
    op = lookOp("set_caption_style");
    op.target = "caption";
    EXPECT_EQ(named(op).substr(0, 40), (P + "ต้องบอกชิ้นด้วย id").substr(0, 40));
    op.caption_start_ms = 2400;
    EXPECT_EQ(named(op), "ซับ 0:02 “วันนี้ ลดราคา พิเศษ”");
    op.caption_start_ms = 2600;
    EXPECT_EQ(named(op), "ซับ 0:02 “วันนี้ ลดราคา พิเศษ”");
    op = lookOp("set_transform");
    op.at_ms = 4000;
    EXPECT_EQ(named(op), "X: ไม่มีช็อตภาพหลักที่ 0:04"); // shot 2 is cut out
    op.at_ms = 3999;
    EXPECT_EQ(named(op), "ช็อต [1]");
    op.target = "MAIN";
    EXPECT_EQ(named(op), "ช็อต [1]");
    op = lookOp("set_title_style");
    op.title_start_ms = 1200;
    EXPECT_EQ(named(op, "title"), "หัวข้อ 0:01 “ลดราคา 50%”");
    op.id = id8(scene.sticker);
    EXPECT_EQ(named(op, "title"), "สติกเกอร์ 🎉 0:09");
    op.id = id8(scene.picture);
    EXPECT_EQ(named(op), "รูป product 0:03");
    op.id = id8(scene.framedInset);
    EXPECT_EQ(named(op), "ภาพแทรก 0:06");
    scene.item(scene.title).text = "บรรทัดหนึ่ง\nบรรทัดที่สองยาวมากเกินไป";
    op.id = id8(scene.title);
    EXPECT_EQ(named(op), "หัวข้อ 0:01 “บรรทัดหนึ่ง|บรรทัดที่สองยา…”");
}

TEST(LookOps, ValueRules) {
    for (auto [given, fraction] : {std::pair{1.0, 0.05}, {0.0, 0.05}, {0.35, 0.35}, {35.0, 0.35}, {250.0, 1.0}, {0.5, 0.5}})
        EXPECT_DOUBLE_EQ(EditOpApplier::lookOpacity(given), fraction) << given;
    Fonts fonts({"Kanit", "Noto Sans Thai"});
    auto font = [](std::optional<std::string> text) -> std::string {
        auto read = EditOpApplier::lookFont(text, "P: ");
        if (auto* refusal = std::get_if<LayerOpRefusal>(&read))
            return refusal->message;
        const auto& chosen = std::get<std::optional<std::string>>(read);
        return chosen ? "=" + *chosen : "none";
    };
    EXPECT_EQ(font(std::nullopt), "none");
    EXPECT_EQ(font(" System "), "=");
    EXPECT_EQ(font(""), "=");
    EXPECT_EQ(font("Noto-Sans_Thai"), "=Noto Sans Thai");
    EXPECT_EQ(font("KAN-IT"), "=Kanit");
    EXPECT_EQ(font(" Comic "), "P: ไม่มีฟอนต์ “ Comic ” ในแอป — ใช้ได้: Kanit, Noto Sans Thai หรือ system");
    auto hex = [](std::string text) {
        auto read = EditOpApplier::lookHex(text, "fill", "P: ");
        if (auto* refusal = std::get_if<LayerOpRefusal>(&read))
            return refusal->message;
        return *std::get<std::optional<std::string>>(read);
    };
    EXPECT_EQ(hex("#ffd60a"), "FFD60A");
    EXPECT_EQ(hex("red"), "P: fill ต้องเป็นรหัสสี 6 หลัก เช่น FFD60A (ได้ “red”)");
}

TEST(LookOps, CountParts) {
    const UUID a = UUID::random();
    auto pending = [](LookEdit edit) {
        return PendingEdit::make(PendingEdit::Kind{PendingEdit::Kind::Look{std::move(edit)}}, "t", "");
    };
    const std::vector<PendingEdit> edits = {
        pending({LookEdit::Text{{a}, false, {}}, {}}),
        pending({LookEdit::Text{{}, true, {}}, {}}),
        PendingEdit::make(PendingEdit::Kind{PendingEdit::Kind::Sticker{1, "🎉", 1}}, "s", ""),
        pending({LookEdit::Text{{a}, false, {}}, {}}),
    };
    EXPECT_EQ(LookEditSummary::countParts(edits), (std::vector<std::string>{"ลุคตัวหนังสือ 2 รายการ", "ลุคซับ 1 รายการ"}));
    EXPECT_TRUE(LookEditSummary::countParts({}).empty());
}

TEST(LookOps, TitleStyle) {
    Fonts fonts({"Kanit"});
    const std::string P = "แก้ลุคหัวข้อไม่ได้: ";
    const std::string N = "หัวข้อ 0:01 “ลดราคา 50%”";
    auto onTitle = [](std::function<void(Op&)> more) {
        return [more](Op& op, LookScene& s) {
            op.id = id8(s.title);
            more(op);
        };
    };
    const std::vector<OpCase> cases = {
        {"R1Segment", [](Op& op, LookScene& s) { op.id = id8(s.shot1); },
         P + "set_title_style ใช้กับหัวข้อ/สติกเกอร์ตัวหนังสือ — ภาพหรือคลิปใช้ set_transform"},
        {"R2Caption", [](Op& op, LookScene&) { op.caption_start_ms = 0; }, P + "นี่คือซับ — ใช้ set_caption_style"},
        {"R3Picture", [](Op& op, LookScene& s) { op.id = id8(s.picture); },
         P + "นี่คือรูป — ปรับขนาด/ตำแหน่งด้วย set_transform"},
        {"R4Locked",
         [](Op& op, LookScene& s) {
             op.id = id8(s.title);
             op.fill = "FF0000";
             s.build.track(*s.item(s.title).trackID).isLocked = true;
         },
         P + N + " อยู่ในแถวที่ล็อก"},
        {"R5Style", onTitle([](Op& op) { op.style = "glitter"; }),
         P + "ไม่รู้จักสไตล์ “glitter” — ใช้ชื่อสไตล์เดียวกับ add_title (plain, box, marker, banner, pop, sticker, "
             "twoTone, hookCard, pill, neon, hollow, extrude …)"},
        {"R6Colour", onTitle([](Op& op) { op.fill = "yellow"; }),
         P + "fill ต้องเป็นรหัสสี 6 หลัก เช่น FFD60A (ได้ “yellow”)"},
        {"R8Card", onTitle([](Op& op) {
             op.style = "hook card";
             op.rotation = 5;
         }),
         P + "ชิ้นนี้หมุนไม่ได้ (การ์ดเต็มจอ)"},
        {"R11Nothing", onTitle([](Op& op) { op.reason = "เพราะ"; }),
         P + "ไม่ได้บอกว่าจะเปลี่ยนอะไร (font, size_pct, fill, outline, accent, style, x_pct, y_pct, rotation …)"},
        {"R12Same", onTitle([](Op& op) { op.fill = "ffffff"; }), P + N + " เป็นแบบนี้อยู่แล้ว"},
        {"Accepted", onTitle([](Op& op) {
             op.style = "Two Tone";
             op.font = "kanit";
             op.fill = "#ffd60a";
             op.size_pct = 50;
             op.outline_pct = -5;
             op.letter_spacing = -20;
             op.motion_seconds = 3;
             op.x_pct = 50;
             op.y_pct = 20;
             op.rotation = 200;
             op.opacity = 1;
         }),
         "ลุค" + N +
             ": สไตล์ " + std::string(label(TitleStyle::twoTone)) +
             " · ฟอนต์ Kanit · สีตัวอักษร #FFD60A · ขนาด 20.0% · ขอบหนา 0% · ระยะตัวอักษร -5% · ความเร็วเข้า-ออก 1.00 วิ · "
             "ย้ายไป x50 y20 · เอียง +180° · ทึบ 5%",
         false},
        {"RotationZero", onTitle([](Op& op) { op.rotation = 0.4; }), "ลุค" + N + ": เอียง +0°", false},
        {"SizeSmall", onTitle([](Op& op) { op.size_pct = 1; }), "ลุค" + N + ": ขนาด 2.0%", false},
    };
    runCases("set_title_style", cases, EditOpApplier::titleStyleProposal);
}

TEST(LookOps, TitleStyleKeyedPositionNeedsATimeInside) {
    TempFolder folder;
    LookScene scene(folder.path);
    scene.item(scene.title).keyframes =
        std::vector<Keyframe>{Keyframe{UUID::random(), KeyframeProperty::offsetX, 0, 0.3, KeyframeEasing::linear}};
    Op op = lookOp("set_title_style");
    op.id = id8(scene.title);
    op.x_pct = 40;
    bool refused = false;
    EXPECT_EQ(answerOf(EditOpApplier::titleStyleProposal(op, scene.doc()), refused),
              "แก้ลุคหัวข้อไม่ได้: ตำแหน่งของชิ้นนี้มีคีย์เฟรม — บอก at_ms ที่อยู่ในชิ้นเพื่อแก้คีย์ตรงนั้น หรือใช้ set_keyframes");
    op.at_ms = 4000.05; // the title ends at 4 s; 0.0001 s of slack
    const auto proposal = EditOpApplier::titleStyleProposal(op, scene.doc());
    ASSERT_TRUE(std::holds_alternative<PendingEdit>(proposal));
    EXPECT_EQ(std::get<PendingEdit::Kind::Look>(std::get<PendingEdit>(proposal).kind.value).value.at, 4.00005);
}

TEST(LookOps, CaptionStyle) {
    Fonts fonts({"Kanit"});
    const std::string P = "แก้ลุคซับไม่ได้: ";
    const std::string N = "ซับ 0:02 “วันนี้ ลดราคา พิเศษ”";
    auto onCaption = [](std::function<void(Op&)> more) {
        return [more](Op& op, LookScene&) {
            op.caption_start_ms = 2000;
            more(op);
        };
    };
    std::string looks;
    for (const char* each : {"classic (ขาวขอบดำ)", "yellowWord (คำที่พูดเป็นสีเหลือง)", "growYellow (ขยายคำที่พูด)",
                             "pinkGrow (ชมพูขอบขาว ขยายคำ)", "houseRed (แดงขอบขาว)", "limeGrow (ขยายคำสีเขียวมะนาว)",
                             "blackStrip (แถบดำตัวขาว)", "yellowStrip (แถบเหลืองตัวดำ)", "clean (ขาวล้วน ไม่มีขอบ)"})
        looks += (looks.empty() ? "" : ", ") + std::string(each);
    const std::vector<OpCase> cases = {
        {"C1NoCaptions",
         [](Op& op, LookScene& s) {
             std::erase_if(s.doc().overlays, [](const OverlayItem& i) { return i.kind == OverlayKind::caption; });
             op.id = id8(s.title);
             op.fill = "FF0000";
         },
         "แก้ลุคซับไม่ได้: ยังไม่มีซับบนไทม์ไลน์"},
        {"C2AllLocked",
         [](Op& op, LookScene& s) {
             op.all = true;
             op.fill = "FF0000";
             s.build.track(s.captionRow).isLocked = true;
         },
         "แก้ลุคซับไม่ได้: แถวซับล็อกอยู่"},
        {"C3Title", [](Op& op, LookScene& s) { op.id = id8(s.title); },
         "แก้ลุคซับไม่ได้: ชิ้นนี้ไม่ใช่ซับ — หัวข้อใช้ set_title_style · บอกซับด้วย all: true, caption_start_ms หรือ id"},
        {"AllTargetWordIsNotAllCaptions", [](Op& op, LookScene&) { op.target = "all"; },
         P + "ต้องบอกชิ้นด้วย id (8 ตัวจาก brief) · shot [n] · title_start_ms · caption_start_ms · หรือ at_ms + target "
             "(main, title, sticker, image, insert, caption)"},
        {"C4Look", onCaption([](Op& op) { op.style = "neon"; }), P + "ไม่รู้จักสไตล์ซับ “neon” — ใช้: " + looks},
        {"C5Colour", onCaption([](Op& op) { op.highlight = "gold"; }),
         P + "highlight ต้องเป็นรหัสสี 6 หลัก เช่น FFD60A (ได้ “gold”)"},
        {"StripWord", onCaption([](Op& op) { op.strip = "black"; }),
         P + "strip ต้องเป็นรหัสสี 6 หลัก เช่น FFD60A (ได้ “black”)"},
        {"C6Emphasis", onCaption([](Op& op) { op.emphasis = "pulse"; }),
         P + "emphasis ของซับใช้ none | karaoke | wordGrow (ได้ “pulse”)"},
        {"C7Rotation", onCaption([](Op& op) { op.rotation = 0; }),
         "แก้ลุคซับไม่ได้: ซับเอียงไม่ได้ (ซับต้องอ่านง่าย) — หมุนได้เฉพาะหัวข้อ/สติกเกอร์"},
        {"C8WordColour", onCaption([](Op& op) { op.word_colors = std::vector<LookWordColourOp>{{"วันนี้", "#12"}}; }),
         P + "word_colors.color ต้องเป็นรหัสสี 6 หลัก เช่น FFD60A (ได้ “#12”)"},
        {"C9Missing",
         onCaption([](Op& op) { op.word_colors = std::vector<LookWordColourOp>{{"ไม่มี", "FF0000"}, {"ไม่มี", {}}}; }),
         P + "ไม่พบคำ “ไม่มี”, “ไม่มี” ในซับที่เลือก (ต้องสะกดตรงกับข้อความในซับ) — คำที่ใส่สีได้: พิเศษ | ลดราคา | วันนี้ · "
             "หรือส่วนใดของคำเหล่านี้ / หลายคำติดกัน"},
        {"C10Nothing", onCaption([](Op&) {}),
         "แก้ลุคซับไม่ได้: ไม่ได้บอกว่าจะเปลี่ยนอะไร (style, font, size_pct, fill, outline, highlight, strip, emphasis, "
         "y_pct, word_colors …)"},
        {"C11Same", onCaption([](Op& op) { op.fill = "FFFFFF"; }), P + N + " เป็นแบบนี้อยู่แล้ว"},
        {"AcceptedOne", onCaption([](Op& op) {
             op.style = "Yellow Word";
             op.strip = " NONE ";
             op.emphasis = "Word-Grow";
             op.grow_pct = 200;
             op.y_pct = 80;
             op.word_colors = std::vector<LookWordColourOp>{{"ลดราคา", "off"}, {"พิเศษ", "ff0000"}};
         }),
         "ลุค" + N +
             ": สไตล์ คำที่พูดเป็นสีเหลือง · เอาแถบหลังซับออก · ขยายคำที่พูด · ขยายคำ 150% · ย้ายไป สูง 80% · "
             "สีคำ ลดราคา สีเดิม, พิเศษ #FF0000",
         false},
        {"AcceptedAll", [](Op& op, LookScene&) {
             op.target = "ALL_CAPTIONS";
             op.strip = "#111111";
             op.grow_pct = 100;
         },
         "ลุคซับทั้งหมด (3 บรรทัด): แถบหลังซับ #111111 · ขยายคำ 110%", false},
    };
    runCases("set_caption_style", cases, EditOpApplier::captionStyleProposal);
}

TEST(LookOps, CaptionLookNames) {
    EXPECT_EQ(EditOpApplier::captionLook("yellow word")->id, "yellowWord");
    EXPECT_EQ(EditOpApplier::captionLook(" แถบดำตัวขาว ")->id, "blackStrip");
    EXPECT_FALSE(EditOpApplier::captionLook("แถบดำ ตัวขาว"));
}

TEST(LookOps, Transform) {
    const std::string P = "ปรับขนาด/ตำแหน่งไม่ได้: ";
    auto on = [](UUID LookScene::*which, std::function<void(Op&)> more) {
        return [which, more](Op& op, LookScene& s) {
            op.id = id8(s.*which);
            more(op);
        };
    };
    const std::vector<OpCase> cases = {
        {"T1Locked", on(&LookScene::lockedInset, [](Op& op) { op.x_pct = 10; }), P + "ภาพแทรก 0:02 อยู่ในแถวที่ล็อก"},
        {"T3Sound",
         [](Op& op, LookScene& s) {
             s.build.audioRow();
             TimelineSegment clip;
             clip.duration = 2;
             s.doc().tracks.back().segments.push_back(clip);
             op.id = id8(clip.id);
             op.x_pct = 10;
         },
         "ปรับขนาด/ตำแหน่งไม่ได้: ใช้ได้กับภาพหลัก ภาพแทรก รูป และสติกเกอร์ ไม่ใช่เสียง"},
        {"T4Effect", on(&LookScene::effect, [](Op& op) { op.x_pct = 10; }), "ปรับขนาด/ตำแหน่งไม่ได้: เอฟเฟกต์ปรับขนาด/ตำแหน่งไม่ได้"},
        {"T5Split", on(&LookScene::splitCell, [](Op& op) { op.x_pct = 10; }), P + "ช็อต [4] อยู่ในแบ่งจอ — เลิกแบ่งจอก่อน"},
        {"T6KeyedScale", on(&LookScene::shot5, [](Op& op) { op.scale_pct = 120; }),
         P + "ขนาดของช็อต [5]มีคีย์เฟรม (เช่น ซูมเข้านุ่ม) — บอก at_ms ที่อยู่ในช็อตเพื่อแก้คีย์ตรงนั้น หรือใช้ zoom off / set_keyframes"},
        {"T8KeyedPosition", on(&LookScene::keyedPicture, [](Op& op) { op.y_pct = 10; }),
         "ปรับขนาด/ตำแหน่งไม่ได้: ตำแหน่งมีคีย์เฟรม — บอก at_ms ที่อยู่ในชิ้น หรือใช้ set_keyframes"},
        {"T10MainOpacity", on(&LookScene::shot1, [](Op& op) {
             op.scale_pct = 120;
             op.opacity = 50;
         }),
         "ปรับขนาด/ตำแหน่งไม่ได้: ภาพหลักปรับความทึบไม่ได้ (จะจางเป็นสีดำ) — ใช้กับภาพแทรก"},
        {"T12Caption", [](Op& op, LookScene&) { op.caption_start_ms = 0; op.x_pct = 3; },
         "ปรับขนาด/ตำแหน่งไม่ได้: ซับย้ายด้วย set_caption_style (y_pct)"},
        {"T14Card", on(&LookScene::card, [](Op& op) { op.rotation = 10; }), P + "หัวข้อ 0:05 “การ์ด” หมุนไม่ได้"},
        {"T15Nothing", on(&LookScene::shot1, [](Op& op) { op.reason = "x"; }),
         "ปรับขนาด/ตำแหน่งไม่ได้: ไม่ได้บอกค่า (scale_pct / width_pct, x_pct, y_pct, rotation, opacity)"},
        {"T16Same", on(&LookScene::shot1, [](Op& op) { op.scale_pct = 100; }), P + "ช็อต [1] เป็นแบบนี้อยู่แล้ว"},
        {"MainShot", on(&LookScene::shot1, [](Op& op) {
             op.scale_pct = 10;
             op.width_pct = 40;
             op.x_pct = -80;
             op.rotation = -270;
         }),
         "ช็อต [1]: ขนาด 20% · เลื่อนซ้าย-ขวา -50% · หมุน -180°", false},
        {"Inset", on(&LookScene::framedInset, [](Op& op) {
             op.size_pct = 500;
             op.x_pct = -80;
             op.opacity = 50;
         }),
         "ภาพแทรก 0:06: ขนาด 400% · เลื่อนซ้าย-ขวา -60% · ทึบ 50%", false},
        {"KeyedScaleInside", on(&LookScene::shot5, [](Op& op) {
             op.scale_pct = 150;
             op.at_ms = 12000;
         }),
         "ช็อต [5]: ขนาด 150%", false},
        {"PictureOffFrame", on(&LookScene::picture, [](Op& op) { op.x_pct = 5; }),
         "รูป product 0:03: ย้ายไป x5 — ⚠︎ บางส่วนล้นออกนอกจอ: ขอบซ้าย", false},
        {"Title", on(&LookScene::title, [](Op& op) { op.scale_pct = 50; }), "หัวข้อ 0:01 “ลดราคา 50%”: ขนาดตัวอักษร 40.0%",
         false},
        {"ByTimeAndTarget", [](Op& op, LookScene&) {
             op.target = "image";
             op.at_ms = 3100;
             op.width_pct = 50;
         },
         "รูป product 0:03: กว้าง 50% ของจอ", false},
    };
    runCases("set_transform", cases, EditOpApplier::transformProposal);
}

TEST(LookOps, ZoomAndPlacedStickers) {
    TempFolder folder;
    LookScene scene(folder.path);
    bool refused = false;
    Op op = lookOp("zoom");
    op.style = "smooth";
    EXPECT_FALSE(EditOpApplier::zoomStyleProposal(op, scene.doc()));
    op.style = "Ken Burns";
    op.level = " Strong";
    op.shot = 1;
    EXPECT_EQ(answerOf(*EditOpApplier::zoomStyleProposal(op, scene.doc()), refused),
              "ซูมไม่ได้: level ของซูมใช้ light | medium | strong");
    op.level = "Strong";
    EXPECT_EQ(answerOf(*EditOpApplier::zoomStyleProposal(op, scene.doc()), refused),
              "ค่อยๆ ซูมเข้า ช็อต [1] · แรง (100% → 118%)");
    op.shot = 9;
    EXPECT_EQ(answerOf(*EditOpApplier::zoomStyleProposal(op, scene.doc()), refused),
              "ซูมไม่ได้: ไม่พบช็อต — บอก shot [n] จากรายการภาพหลัก หรือ at_ms ที่อยู่ในช็อต");

    Op sticker = lookOp("add_sticker");
    sticker.emoji = "🎉";
    sticker.at_ms = 2000;
    EXPECT_FALSE(EditOpApplier::placedStickerProposal(sticker));
    sticker.x_pct = 0;
    sticker.y_pct = 120;
    sticker.size_pct = 50;
    sticker.duration_ms = 100;
    const auto placed = *EditOpApplier::placedStickerProposal(sticker);
    EXPECT_EQ(answerOf(placed, refused), "สติกเกอร์ 🎉 0:02 · ขนาด 40% · ที่ x2 y98");
    const auto& change = std::get<LookEdit::Sticker>(
        std::get<PendingEdit::Kind::Look>(std::get<PendingEdit>(placed).kind.value).value.change);
    EXPECT_EQ(change.duration, 0.3);
    EXPECT_EQ(change.size, 0.4);
    sticker.emoji = "abcd";
    EXPECT_EQ(answerOf(*EditOpApplier::placedStickerProposal(sticker), refused),
              "ใส่สติกเกอร์ไม่ได้: ต้องมี emoji (1 ตัว) หรือ path ของรูป");
    sticker.emoji = "👨‍👩‍👧‍👦";
    EXPECT_EQ(answerOf(*EditOpApplier::placedStickerProposal(sticker), refused), "สติกเกอร์ 👨‍👩‍👧‍👦 0:02 · ขนาด 40% · ที่ x2 y98");
    EXPECT_FALSE(refused);
    sticker.path = (folder.path / "product.png").string();
    sticker.scale_pct = 50;
    sticker.duration_ms = 60000;
    EXPECT_EQ(answerOf(*EditOpApplier::placedStickerProposal(sticker), refused), "สติกเกอร์ product 0:02 · กว้าง 50% · ที่ x2 y98");
    sticker.path = "relative.png";
    EXPECT_EQ(answerOf(*EditOpApplier::placedStickerProposal(sticker), refused),
              "ใส่สติกเกอร์ไม่ได้: path ต้องเป็น path เต็มของไฟล์บนเครื่องนี้ (relative.png)");
    sticker.at_ms.reset();
    EXPECT_EQ(answerOf(*EditOpApplier::placedStickerProposal(sticker), refused), "ใส่สติกเกอร์ไม่ได้: ไม่ได้บอกเวลา (at_ms)");
}

TEST(LookOps, Keyframes) {
    const std::string P = "ใส่คีย์เฟรมไม่ได้: ";
    auto points = [](std::vector<LookKeyPointOp> list) { return list; };
    auto on = [](UUID LookScene::*which, std::function<void(Op&)> more) {
        return [which, more](Op& op, LookScene& s) {
            op.id = id8(s.*which);
            more(op);
        };
    };
    const std::vector<OpCase> cases = {
        {"R1Locked", on(&LookScene::lockedInset, [](Op& op) { op.clear = true; }), P + "ภาพแทรก 0:02 อยู่ในแถวที่ล็อก"},
        {"R2Property", on(&LookScene::shot1, [](Op& op) { op.property = "bounce"; }),
         P + "property ใช้ scale | x | y | rotation | opacity (ได้ “bounce”)"},
        {"R3NoProperty", on(&LookScene::shot1, [&](Op& op) { op.key_points = points({{0, 100, {}}}); }),
         "ใส่คีย์เฟรมไม่ได้: บอก property ของ points (scale, x, y, rotation, opacity)"},
        {"R4Nothing", on(&LookScene::shot1, [](Op&) {}),
         "ใส่คีย์เฟรมไม่ได้: ต้องมี points [[t_ms, ค่า, easing?], …] หรือ clear: true"},
        {"R5Effect", on(&LookScene::effect, [](Op& op) { op.clear = true; }), "ใส่คีย์เฟรมไม่ได้: เอฟเฟกต์ใส่คีย์เฟรมไม่ได้"},
        {"R7Caption", [](Op& op, LookScene&) { op.caption_start_ms = 0; op.clear = true; },
         "ใส่คีย์เฟรมไม่ได้: ซับใส่คีย์เฟรมไม่ได้ — ใช้กับหัวข้อ สติกเกอร์ รูป ภาพแทรก หรือภาพหลัก"},
        {"R8Card", on(&LookScene::card, [](Op& op) { op.clear = true; }), "ใส่คีย์เฟรมไม่ได้: การ์ดเต็มจอเคลื่อนที่ไม่ได้"},
        {"R10Split", on(&LookScene::splitCell, [](Op& op) { op.clear = true; }), P + "ช็อต [4] อยู่ในแบ่งจอ — เลิกแบ่งจอก่อน"},
        {"R11MainOpacity", on(&LookScene::shot1, [&](Op& op) {
             op.property = "alpha";
             op.key_points = points({{0, 50, {}}});
         }),
         "ใส่คีย์เฟรมไม่ได้: ภาพหลักปรับความทึบไม่ได้ — ใช้กับภาพแทรก"},
        {"R12Outside", on(&LookScene::shot1, [&](Op& op) {
             op.property = "size";
             op.key_points = points({{0, 100, {}}, {4051, 120, {}}});
         }),
         P + "จุดที่ 2: t_ms 4051 อยู่นอกชิ้น — นับจากต้นชิ้น 0–4000 ms"},
        {"R13Easing", on(&LookScene::shot1, [&](Op& op) {
             op.property = "size";
             op.key_points = points({{0, 100, "bounce"}});
         }),
         P + "จุดที่ 1: easing ใช้ linear | easeIn | easeOut | easeInOut (ได้ “bounce”)"},
        {"R14NothingToClear", on(&LookScene::shot1, [](Op& op) { op.clear = true; }), P + "ช็อต [1] ไม่มีคีย์เฟรมให้ลบ"},
        {"R14Property", on(&LookScene::shot5, [](Op& op) {
             op.clear = true;
             op.property = "rotate";
         }),
         P + "ช็อต [5] ไม่มีคีย์เฟรมหมุนให้ลบ"},
        {"R15Same", on(&LookScene::shot5, [&](Op& op) {
             op.property = "zoom";
             op.key_points = points({{0, 100, {}}, {4000, 120, "ease-out"}});
         }),
         P + "คีย์เฟรมของช็อต [5]เป็นแบบนี้อยู่แล้ว"},
        {"Accepted", on(&LookScene::shot1, [&](Op& op) {
             op.property = "Position-X";
             op.key_points = points({{-0.4, -80, {}}, {500, 10, "ease-in"}, {510, 20, {}}, {4050, 30, "smooth"}});
         }),
         "คีย์เฟรมซ้าย-ขวา ช็อต [1]: 0 ms -50% → 510 ms +20% → 4000 ms +30%", false},
        {"ClearAllWithNote", on(&LookScene::shot5, [](Op& op) {
             op.clear = true;
             op.at_ms = 12000;
         }),
         "ลบคีย์เฟรมทั้งหมด ช็อต [5] — หลังลบค้างที่ ขนาด 110% (ค่าตอน 2000 ms ของชิ้น — at_ms เลือกจังหวะอื่นได้)", false},
        {"PictureOffFrame", on(&LookScene::keyedPicture, [&](Op& op) {
             op.property = "x";
             op.key_points = points({{0, 0, {}}, {1000, 50, {}}, {2000, 100, {}}});
         }),
         "คีย์เฟรมซ้าย-ขวา รูป moving 0:10: 0 ms 0% → 1000 ms 50% → 2000 ms 100% — ⚠︎ บางส่วนล้นออกนอกจอ: 0 ms ขอบซ้าย, "
         "2000 ms ขอบขวา",
         false},
    };
    runCases("set_keyframes", cases, EditOpApplier::keyframesProposal);
}

class Engine : public VisionEngine {
public:
    explicit Engine(bool ready) : ready(ready) {}
    std::optional<std::string> unavailable() const override {
        return ready ? std::nullopt : std::optional<std::string>("ยังไม่ได้ติดตั้งตัวตัดพื้นหลัง");
    }
    std::optional<std::vector<Zones>> zones(const std::vector<ColorFrame>&, std::stop_token) const override {
        return std::nullopt;
    }
    bool ready;
};

TEST(LookOps, Cutout) {
    VisionEngines::setCurrent(std::make_shared<Engine>(true));
    const std::string P = "ตัดพื้นหลังไม่ได้: ";
    auto on = [](UUID LookScene::*which, std::function<void(Op&)> more) {
        return [which, more](Op& op, LookScene& s) {
            op.id = id8(s.*which);
            more(op);
        };
    };
    const std::vector<OpCase> cases = {
        {"C1Locked", on(&LookScene::lockedInset, [](Op&) {}), P + "ภาพแทรก 0:02 อยู่ในแถวที่ล็อก"},
        {"C2Effect", on(&LookScene::effect, [](Op&) {}), "ตัดพื้นหลังไม่ได้: ใช้ได้กับวิดีโอ (ภาพหลัก ภาพแทรก) และรูป"},
        {"C3CutAway", on(&LookScene::shot2, [](Op&) {}), P + "ช็อต [2] ไม่อยู่บนไทม์ไลน์"},
        {"C4NotCut", on(&LookScene::shot1, [](Op& op) { op.style = "ปิด"; }), P + "ช็อต [1] ไม่ได้ตัดพื้นหลังอยู่"},
        {"C5Mode", on(&LookScene::shot1, [](Op& op) { op.mode = "body"; }),
         "ตัดพื้นหลังไม่ได้: mode ใช้ subject (คน + ของในมือ) | person (คนเท่านั้น)"},
        {"C6Background", on(&LookScene::shot1, [](Op& op) { op.background = "#f80"; }),
         P + "background ใช้ none | blur | รหัสสี 6 หลัก (ได้ “#f80”)"},
        {"C7Same",
         [](Op& op, LookScene& s) {
             op.id = id8(s.shot1);
             s.segment(s.shot1).backgroundRemoval = BackgroundRemoval{};
         },
         P + "ช็อต [1] ตัดพื้นหลังแบบนี้อยู่แล้ว"},
        {"C8Title", on(&LookScene::title, [](Op&) {}), "ตัดพื้นหลังไม่ได้: ตัวหนังสือตัดพื้นหลังไม่ได้ — ใช้กับรูปหรือวิดีโอ"},
        {"C9Gif", on(&LookScene::gif, [](Op&) {}),
         P + "รูป dance 0:06 เป็นภาพเคลื่อนไหว (GIF/WebP) หรือไม่มีไฟล์ — ตัดได้เฉพาะภาพนิ่ง"},
        {"C11Outline", on(&LookScene::picture, [](Op& op) { op.outline = "white"; }),
         "ตัดพื้นหลังไม่ได้: outline ต้องเป็นรหัสสี 6 หลัก"},
        {"ClipOn", on(&LookScene::shot1, [](Op& op) {
             op.mode = "Subject 1";
             op.background = "#ff8800";
         }),
         "ตัดพื้นหลัง ช็อต [1] (คน + ของในมือ · พื้นสี #FF8800) — แอปทำมาสก์ในเครื่องหลังกดรับ", false},
        {"ClipPerson", on(&LookScene::framedInset, [](Op& op) {
             op.mode = "คน";
             op.background = " Transparent ";
         }),
         "ตัดพื้นหลัง ภาพแทรก 0:06 (คนเท่านั้น · โปร่ง) — แอปทำมาสก์ในเครื่องหลังกดรับ", false},
        {"PictureOn", on(&LookScene::picture, [](Op& op) {
             op.stroke_pct = 12;
             op.outline = "00ff00";
         }),
         "ตัดพื้นหลังสินค้า รูป product 0:03 (ไดคัท) — แอปตัดในเครื่องตอนกดรับ", false},
        {"PictureOff", on(&LookScene::picture, [](Op& op) { op.on = false; }),
         P + "รูป product 0:03 ไม่ได้ตัดพื้นหลังอยู่"},
    };
    runCases("set_cutout", cases, EditOpApplier::cutoutProposal);

    VisionEngines::setCurrent(std::make_shared<Engine>(false));
    TempFolder folder;
    LookScene scene(folder.path);
    Op op = lookOp("set_cutout");
    op.id = id8(scene.picture);
    bool refused = false;
    EXPECT_EQ(answerOf(EditOpApplier::cutoutProposal(op, scene.doc()), refused), P + "ยังไม่ได้ติดตั้งตัวตัดพื้นหลัง");
    op.id = id8(scene.shot1);
    EXPECT_EQ(answerOf(EditOpApplier::cutoutProposal(op, scene.doc()), refused),
              "ตัดพื้นหลัง ช็อต [1] (คน + ของในมือ · โปร่ง) — แอปทำมาสก์ในเครื่องหลังกดรับ");
    VisionEngines::setCurrent(nullptr);
}

TEST(LookOps, KeyAndEasingNames) {
    EXPECT_EQ(EditOpApplier::keyProperty("offset_x"), KeyframeProperty::offsetX);
    EXPECT_EQ(EditOpApplier::keyProperty("Position Y"), KeyframeProperty::offsetY);
    EXPECT_EQ(EditOpApplier::keyProperty("ซ้าย-ขวา"), KeyframeProperty::offsetX);
    EXPECT_EQ(EditOpApplier::keyProperty("ความทึบ"), KeyframeProperty::opacity);
    EXPECT_FALSE(EditOpApplier::keyProperty("bounce"));
    EXPECT_EQ(EditOpApplier::keyEasing(std::nullopt), KeyframeEasing::linear);
    EXPECT_EQ(EditOpApplier::keyEasing("ease-in"), KeyframeEasing::easeIn);
    EXPECT_EQ(EditOpApplier::keyEasing("Smooth"), KeyframeEasing::easeInOut);
    EXPECT_FALSE(EditOpApplier::keyEasing("bounce"));
}

TEST(LookOps, NotesOnKeyedItems) {
    TempFolder folder;
    LookScene scene(folder.path);
    TimelineDocument after = scene.doc();
    after.findSegment(scene.framedInset)->opacity = 0.2;
    scene.segment(scene.framedInset).keyframes = {
        Keyframe{UUID::random(), KeyframeProperty::opacity, 0, 0.2, KeyframeEasing::linear}};
    EXPECT_EQ(EditOpApplier::keysLeftNote(LookTarget::segment(scene.framedInset), scene.doc(), after, -1),
              "หลังลบค้างที่ ทึบ 20% (ค่าตอน 0 ms ของชิ้น — at_ms เลือกจังหวะอื่นได้) ⚠︎ จางจนแทบมองไม่เห็น");
    EXPECT_FALSE(EditOpApplier::keysLeftNote(LookTarget::segment(scene.framedInset), scene.doc(), scene.doc(), 0));

    OverlayItem& picture = scene.item(scene.picture);
    EXPECT_FALSE(EditOpApplier::offScreenNote(LookTarget::overlay(scene.picture), scene.doc(), false));
    picture.centerX = 0.05;
    picture.centerY = 0.99;
    EXPECT_EQ(EditOpApplier::offScreenNote(LookTarget::overlay(scene.picture), scene.doc(), true),
              "⚠︎ บางส่วนล้นออกนอกจอ: ขอบซ้าย/บน");
    picture.centerX = 0.2;
    picture.centerY = 0.5;
    EXPECT_FALSE(EditOpApplier::offScreenNote(LookTarget::overlay(scene.picture), scene.doc(), true));
    picture.keyframes = std::vector<Keyframe>{};
    for (int i = 0; i < 5; ++i)
        picture.keyframes->push_back(Keyframe{UUID::random(), KeyframeProperty::offsetX, i * 0.5, -0.5, KeyframeEasing::linear});
    EXPECT_EQ(EditOpApplier::offScreenNote(LookTarget::overlay(scene.picture), scene.doc(), false),
              "⚠︎ บางส่วนล้นออกนอกจอ: 0 ms ขอบซ้าย, 500 ms ขอบซ้าย, 1000 ms ขอบซ้าย, 1500 ms ขอบซ้าย, …");
    EXPECT_FALSE(EditOpApplier::offScreenNote(LookTarget::overlay(scene.title), scene.doc(), true));
}

} // namespace
} // namespace rediv
