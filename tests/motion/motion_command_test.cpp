#include "motion/motion_command.h"

#include <fstream>

#include <gtest/gtest.h>

#include "base/url.h"
#include "support/test_support.h"

namespace rediv {
namespace {

MotionCommand read(std::string_view text) {
    Result<MotionCommand> command = decodeJSONText<MotionCommand>(text, JSONDecoder{});
    EXPECT_OK(command);
    return command ? *command : MotionCommand{};
}

TEST(MotionCommand, ReadsLenientlyKeyByKey) {
    EXPECT_EQ(read("{}"), MotionCommand{});
    const MotionCommand damaged =
        read(R"({"at": "two", "duration": 4, "placement": "upside_down", "brief": "ป้ายลดราคา",)"
             R"( "values": {"title": 5}, "images": {"logo": "file:///logo.png"}, "references": ["bad url"]})");
    MotionCommand want;
    want.duration = 4;
    want.brief = "ป้ายลดราคา";
    want.images = {{"logo", "file:///logo.png"}};
    EXPECT_EQ(damaged, want);
    EXPECT_FALSE(decodeJSONText<MotionCommand>("[1]", JSONDecoder{}).ok());
}

TEST(MotionCommand, WritesOptionalKeysOnlyWhenPresentAndReadsBack) {
    MotionCommand command;
    command.at = 1.5;
    command.brief = "ลูกศรชี้";
    command.placement = MotionScenePlacement::lowerThird;
    command.references = {"file:///ref.png"};
    const JSONValue json = JSONCoding<MotionCommand>::encode(command);
    EXPECT_EQ(json.find("duration"), nullptr);
    EXPECT_EQ(json.find("templateID"), nullptr);
    EXPECT_EQ(json.find("placement")->asString(), "lower_third");
    Result<MotionCommand> back = JSONCoding<MotionCommand>::decode(json, JSONDecoder{});
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, command);
    command.templateID = "vazu-motion/price";
    command.duration = 3;
    EXPECT_EQ(*JSONCoding<MotionCommand>::decode(JSONCoding<MotionCommand>::encode(command), JSONDecoder{}), command);
}

TEST(MotionCommand, AsksForMotion) {
    EXPECT_TRUE(MotionCommand::asksForMotion("Add an ANIMATED arrow"));
    EXPECT_TRUE(MotionCommand::asksForMotion("ใส่ป้ายราคาหน่อย"));
    EXPECT_FALSE(MotionCommand::asksForMotion("ตัดช่วงเงียบออก"));
}

TEST(MotionCommand, ClipLabelAndPrompt) {
    MotionCommand fresh;
    EXPECT_EQ(fresh.clipLabel(), "🎬 โมชัน");
    fresh.brief = "Price tag for a coffee shop"; // 27 characters
    EXPECT_EQ(fresh.clipLabel(), "🎬 Price tag for a coffee s");
    fresh.brief = "ป้ายชื่อร้าน";
    EXPECT_EQ(fresh.clipLabel(), "🎬 ป้ายชื่อร้าน");
    MotionCommand library;
    library.templateID = "vazu-motion/price";
    library.templateName = "ป้ายราคา";
    library.brief = "ไม่ใช้";
    EXPECT_EQ(library.clipLabel(), "🎬 ป้ายราคา");

    MotionCommand request;
    request.brief = "  ป้ายราคา 99 บาท\n";
    request.placement = MotionScenePlacement::cornerTopRight;
    request.references = {"file:///1.png", "file:///2.png", "file:///3.png", "file:///4.png", "file:///5.png"};
    EXPECT_EQ(request.aiPrompt(),
              "ป้ายราคา 99 บาท\nการวาง: พื้นโปร่ง จัดองค์ประกอบให้เต็มกรอบ — แอปจะย่อไปวางที่มุมขวาบน ของคลิป "
              "อย่าใส่รายละเอียดเล็กเกินจะอ่านไม่ออกเมื่อย่อ\nผู้ใช้แนบรูปตัวอย่าง 3 รูป = แบบที่อยากได้ (สี ฟอนต์ "
              "การจัดวาง อารมณ์) — ทำให้ออกมาหน้าตาแนวเดียวกัน ไม่ต้องลอกทุกจุด");
}

TEST(MotionScenePlacement, RawValuesLabelsAndPoses) {
    const std::array<std::string_view, 6> raws{"corner_top_right", "corner_top_left", "top_half",
                                               "lower_third",      "center",          "full_cutaway"};
    for (std::size_t i = 0; i < raws.size(); ++i)
        EXPECT_EQ(rawValue(EnumCases<MotionScenePlacement>::all[i]), raws[i]);
    EXPECT_EQ(MotionScenePlacements::label(MotionScenePlacement::fullCutaway), "เต็มจอ (แทรกภาพ)");
    EXPECT_EQ(MotionScenePlacements::pose(MotionScenePlacement::cornerTopLeft),
              (MotionScenePlacements::Pose{0.45, -0.25, 0.27}));
    EXPECT_EQ(MotionScenePlacements::promptHint(MotionScenePlacement::center), "พื้นโปร่ง จัดองค์ประกอบไว้กลางเฟรม");
}

} // namespace
} // namespace rediv

namespace rediv {
namespace {

using Kind = MotionVariable::Kind;

MotionVariable slot(std::string id, std::string label, Kind kind, JSONValue defaultValue = JSONValue()) {
    MotionVariable v;
    v.id = std::move(id);
    v.label = std::move(label);
    v.type = kind;
    v.defaultValue = std::move(defaultValue);
    return v;
}

// A price tag with one slot of each kind, a transparency switch and a picture
// with its placement slots.
MotionTemplate priceTag(const std::string& folder = "file:///nowhere/price") {
    MotionTemplate t;
    t.id = "vazu-motion/price";
    t.folder = folder;
    t.name = "ป้ายราคา";
    t.category = "commerce";
    t.summary = "ป้ายราคาเด้งเข้ามาพร้อมตัวเลขนับขึ้น";
    t.durationSec = 4;
    t.supportsAlpha = true;
    t.editable = true;
    MotionVariable title = slot("Title", "หัวข้อ", Kind::string, "ลดราคาพิเศษวันนี้เท่านั้นนะคะทุกคน");
    title.maxLength = 20;
    MotionVariable price = slot("price", "ราคา", Kind::number, 99);
    price.min = 0;
    price.max = 99999;
    MotionVariable style = slot("style", "ขนาด", Kind::enumeration, "big");
    style.options = std::vector<MotionVariable::Option>{{"big", "ใหญ่"}, {"small", "เล็ก"}};
    t.variables = {title,
                   price,
                   slot("tint", "สี", Kind::color, "#FF0000"),
                   slot("show", "แสดง", Kind::boolean, true),
                   style,
                   slot("photo", "รูปสินค้า", Kind::image, ""),
                   slot("photoScale", "ขนาดรูป", Kind::number, 1),
                   slot("transparent", "โปร่ง", Kind::boolean, false)};
    return t;
}

TEST(MotionCommand, RawValuesTypeTextsByTheirSlots) {
    MotionCommand command;
    command.values = {{"price", "1,500 บาท"}, {"tint", "FF0000"}, {"show", "Yes"},     {"style", " ใหญ่ "},
                      {"title", "สวัสดี"},   {"photo", "a.png"}, {"missing", "1"}};
    const MotionCommand::TypedValues typed = command.rawValues(priceTag());
    EXPECT_EQ(typed.values, (MotionTemplate::Values{{"Title", "สวัสดี"},
                                                    {"price", 1500.0},
                                                    {"show", true},
                                                    {"style", "big"},
                                                    {"tint", "#FF0000"}}));
    EXPECT_EQ(typed.dropped, (std::vector<std::string>{"missing", "photo"}));

    const std::pair<const char*, std::optional<JSONValue>> numbers[] = {
        {"-3.5", JSONValue(-3.5)}, {"12.3.4", std::nullopt}, {"ห้า", std::nullopt}};
    for (const auto& [text, want] : numbers) {
        command.values = {{"price", text}};
        const MotionCommand::TypedValues got = command.rawValues(priceTag());
        EXPECT_EQ(got.values.count("price") ? std::optional(got.values.at("price")) : std::nullopt, want) << text;
    }
    command.values = {{"tint", "red"}, {"show", "maybe"}, {"style", "กลาง"}};
    EXPECT_EQ(command.rawValues(priceTag()).dropped, (std::vector<std::string>{"show", "style", "tint"}));

    MotionTemplate fixed = priceTag();
    fixed.editable = false;
    EXPECT_TRUE(command.rawValues(fixed).values.empty());
    EXPECT_TRUE(command.renderValues(fixed).empty());
}

TEST(MotionCommand, RenderValuesSwitchTransparencyByPlacement) {
    MotionCommand command;
    EXPECT_EQ(command.renderValues(priceTag()).at("transparent"), JSONValue(true));
    EXPECT_EQ(command.renderValues(priceTag()).at("price"), JSONValue(99));
    command.placement = MotionScenePlacement::fullCutaway;
    EXPECT_EQ(command.renderValues(priceTag()).at("transparent"), JSONValue(false));
}

MotionTemplate named(std::string id, MotionTemplateSource source) {
    MotionTemplate t;
    t.id = std::move(id);
    t.name = "ชื่อ " + t.id;
    t.folder = "file:///nowhere/" + t.id;
    t.source = source;
    t.durationSec = 2.5;
    return t;
}

TEST(MotionCommand, TemplateLine) {
    test::TempDir folder;
    std::ofstream(folder / "rediv.template.json") << R"({"timing":{"mode":"scale","min":2,"max":8.4}})";
    EXPECT_EQ(MotionCommand::line(priceTag(URL::fileURL(folder.path().string()).absoluteString)),
              "- vazu-motion/price · ป้ายราคา · หมวด commerce · ป้ายราคาเด้งเข้ามาพร้อมตัวเลขนับขึ้น · 4.0 วิ ยืดได้ 2–8 "
              "วิ พื้นโปร่ง · ช่อง: Title (หัวข้อ, ≤20 ตัว, ตัวอย่าง \"ลดราคาพิเศษวันนี้เท่านั้น…\"), price (ราคา, "
              "ตัวเลข 0–99999), style (ขนาด: big|small) · รูป: photo");
    EXPECT_EQ(MotionCommand::line(named("do40/intro", MotionTemplateSource::vendor)),
              "- do40/intro · ชื่อ do40/intro · 2.5 วิ ทึบเต็มจอ · ไม่มีช่องให้กรอก (ใช้ตามต้นฉบับ)");
}

TEST(MotionCommand, PromptSection) {
    const std::string head = "เทมเพลตโมชัน (ใช้ id ใน \"template\" ของ add_motion · เรนเดอร์ในเครื่อง ฟรี):\n";
    EXPECT_EQ(MotionCommand::promptSection({}),
              head + "ของผู้ใช้ (สร้างด้วย AI / เก็บไว้เอง) 0 อัน:\n"
                     "  ไม่มี — ผู้ใช้ยังไม่ได้เก็บโมชันของตัวเองเป็นเทมเพลต (เก็บได้ที่หน้าต่าง สร้างโมชัน → เก็บเป็นเทมเพลต)\n"
                     "ของแอป 0 อัน:\n"
                     "  ไม่มีในเครื่องนี้ — ใช้ create_motion");

    const std::vector<MotionTemplate> one{named("mine/a", MotionTemplateSource::user),
                                          named("vazu/b", MotionTemplateSource::house),
                                          named("do40/c", MotionTemplateSource::vendor)};
    EXPECT_EQ(MotionCommand::promptSection(one, false),
              head + "ของผู้ใช้ (สร้างด้วย AI / เก็บไว้เอง) 1 อัน:\n"
                     "- mine/a · ชื่อ mine/a · 2.5 วิ ทึบเต็มจอ · ไม่มีช่องให้กรอก (ใช้ตามต้นฉบับ)\n"
                     "ของแอป 2 อัน:\n"
                     "- vazu/b · ชื่อ vazu/b\n"
                     "- do40/c · ชื่อ do40/c\n"
                     "(รายการย่อ: เทมเพลตของแอปไม่ได้บอกช่อง — ถ้าจะใช้ ให้ add_motion โดยไม่ใส่ values "
                     "แล้วบอกใน reason ว่าควรกรอกอะไร หรือใช้ create_motion)");

    std::vector<MotionTemplate> many;
    for (int i = 0; i < 41; ++i)
        many.push_back(named("mine/" + std::to_string(i), MotionTemplateSource::user));
    const std::string section = MotionCommand::promptSection(many, false);
    EXPECT_NE(section.find("\n- mine/39 · "), std::string::npos);
    EXPECT_EQ(section.find("\n- mine/40 · "), std::string::npos);
    EXPECT_NE(section.find("\n  และอีก 1 อัน\nของแอป 0 อัน:\n  ไม่มีในเครื่องนี้ — ใช้ create_motion"),
              std::string::npos);
}

} // namespace
} // namespace rediv
