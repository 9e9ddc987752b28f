#include "recipes/decor_recipe.h"

#include <cmath>
#include <limits>

#include "recipes/recipes_fixture.h"

namespace rediv {
namespace {

using TM = TransitionPlan::Mode;
using SM = SFXPlan::Mode;

TEST(DecorRecipe, EmptyObjectIsTheDefaultAndWritesFiveKeys) {
    Result<DecorRecipe> read = JSONCoding<DecorRecipe>::decode(JSONValue::object(), {});
    ASSERT_OK(read);
    EXPECT_EQ(*read, DecorRecipe::defaults());
    EXPECT_TRUE(read->isAuto());
    EXPECT_EQ(JSONCoding<DecorRecipe>::encode(DecorRecipe::defaults()),
              test::json(R"({"transitions":{"mode":"auto","allowed":[]},"sfx":{"mode":"auto"},"titles":{"fontName":""},
                             "hook":{"kind":"auto"},"overlays":{"floatingImages":false,"numberedList":false,
                             "evidenceCards":false,"letterbox":false}})"));
    EXPECT_FALSE(JSONCoding<DecorRecipe>::decode(test::json("[]"), {}).ok());
    DecorRecipe custom;
    custom.panelCustom = PanelDesign::night();
    EXPECT_FALSE(custom.isAuto());
}

TEST(DecorRecipe, AllowedKindsByMode) {
    struct Row {
        TM mode;
        std::vector<TransitionKind> allowed;
        bool allowsWhipPan;
        std::optional<double> seconds;
    } rows[] = {
        {TM::automatic, {}, true, std::nullopt},
        {TM::none, {}, false, std::nullopt},
        {TM::cutOnly, {}, false, std::nullopt},
        {TM::soft, {}, false, 0.4},
        {TM::punchy, {}, true, 0.2},
        {TM::custom, {TransitionKind::whipPan}, true, std::nullopt},
        {TM::custom, {TransitionKind::dissolve}, false, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(rawValue(row.mode)));
        TransitionPlan plan{row.mode, row.allowed, std::nullopt};
        EXPECT_EQ(plan.allows(TransitionKind::whipPan), row.allowsWhipPan);
        EXPECT_EQ(plan.effectiveSeconds(), row.seconds);
    }
    EXPECT_EQ(TransitionPlan({TM::none, {}, 0.5}).effectiveSeconds(), 0.5);
    EXPECT_EQ(TransitionPlan({TM::punchy, {}, 0.5}).effectiveSeconds(), 0.5);
    EXPECT_EQ(TransitionPlan({TM::soft, {}, std::nullopt}).allowedKinds(), TransitionPlan::softKinds());
}

TEST(DecorRecipe, SoundEffectCap) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Row {
        SM mode;
        std::optional<double> rate;
        double seconds;
        std::optional<std::int64_t> cap;
    } rows[] = {
        {SM::automatic, std::nullopt, 45, std::nullopt},
        {SM::none, std::nullopt, 45, 0},
        {SM::sparse, std::nullopt, 45, 5},
        {SM::rhythmic, std::nullopt, 45, 14},
        {SM::sparse, 0.5, 45, 3},
        {SM::sparse, 0, 45, 0},
        {SM::none, std::nullopt, 0, 0},
        {SM::sparse, std::nullopt, 0, 0},
        {SM::rhythmic, std::nullopt, 0, 0},
        // A stored negative rate never gives a negative cap; absurd rates saturate.
        {SM::sparse, -2, 45, 0},
        {SM::rhythmic, 1e300, 45, std::numeric_limits<std::int64_t>::max()},
        {SM::rhythmic, kInf, 45, std::numeric_limits<std::int64_t>::max()},
        {SM::rhythmic, std::nan(""), 45, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(rawValue(row.mode)) + " " + std::to_string(row.rate.value_or(-1)));
        EXPECT_EQ((SFXPlan{row.mode, row.rate}.maxCount(row.seconds)), row.cap);
    }
}

TEST(DecorRecipe, PanelLookAndSceneKinds) {
    DecorRecipe decor;
    EXPECT_EQ(decor.panelLook(), PanelDesign::navy());
    decor.panelDesign = "night-neon";
    EXPECT_EQ(decor.panelLook(), PanelDesign::night());
    decor.panelDesign = "Night-Neon";
    EXPECT_EQ(decor.panelLook(), PanelDesign::navy());
    PanelDesign mine = PanelDesign::cream();
    mine.id = "navy-glass";
    mine.name = "ของฉัน";
    decor.panelCustom = mine;
    decor.panelDesign = "navy-glass";
    EXPECT_EQ(decor.panelLook(), mine);
    decor.panelDesign.reset();
    EXPECT_EQ(decor.panelLook(), PanelDesign::navy());

    EXPECT_EQ(decor.panelSceneKinds(), std::nullopt);
    decor.panelKinds = std::vector<std::string>{"quiz", "Title", "stat", "quiz"};
    EXPECT_EQ(decor.panelSceneKinds(),
              (std::vector<PanelScene::Kind>{PanelScene::Kind::quiz, PanelScene::Kind::stat, PanelScene::Kind::quiz}));
    decor.panelKinds = std::vector<std::string>{"nope"};
    EXPECT_EQ(decor.panelSceneKinds(), std::nullopt);
    EXPECT_FALSE(decor.wantsTopPanel());
    decor.topPanel = false;
    EXPECT_FALSE(decor.wantsTopPanel());
    decor.topPanel = true;
    EXPECT_TRUE(decor.wantsTopPanel());
}

TEST(DecorRecipe, PanelDesignJSONRoundTrips) {
    PanelDesign design = PanelDesign::night();
    design.corner = 12;
    design.kinds = std::vector<std::string>{"cards"};
    Result<PanelDesign> back = JSONCoding<PanelDesign>::decode(JSONCoding<PanelDesign>::encode(design), {});
    ASSERT_OK(back);
    EXPECT_EQ(*back, design);
    EXPECT_EQ(JSONCoding<PanelDesign>::encode(PanelDesign::navy()).asObject().size(), 9u);
}

const std::string kHead = "ชุดตกแต่งที่ผู้ใช้เลือกไว้ก่อนตัด (ต้องทำตาม \u2014 ไม่ใช่คำแนะนำ):\n";

TEST(DecorPromptBlock, SingleChoices) {
    struct Row {
        const char* name;
        DecorRecipe decor;
        std::optional<std::string> line;
    };
    auto with = [](auto change) {
        DecorRecipe decor;
        change(decor);
        return decor;
    };
    const Row rows[] = {
        {"default", DecorRecipe{}, std::nullopt},
        {"soft", with([](DecorRecipe& d) { d.transitions.mode = TM::soft; }),
         "ทรานซิชัน: ใช้ได้เฉพาะ dissolve, blurDissolve, dipWhite \u00B7 ความยาว 0.4 วิ \u2014 แบบอื่นแอปจะเปลี่ยนให้"},
        {"punchy with a length", with([](DecorRecipe& d) { d.transitions = {TM::punchy, {}, 0.5}; }),
         "ทรานซิชัน: ใช้ได้เฉพาะ zoomPunch, flashCut, whipPan \u00B7 ความยาว 0.5 วิ \u2014 แบบอื่นแอปจะเปลี่ยนให้"},
        {"custom empty", with([](DecorRecipe& d) { d.transitions.mode = TM::custom; }),
         "ทรานซิชัน: ใช้ได้เฉพาะ (ไม่มี \u2014 ตัดตรง) \u2014 แบบอื่นแอปจะเปลี่ยนให้"},
        {"custom repeats", with([](DecorRecipe& d) {
             d.transitions = {TM::custom, {TransitionKind::flip, TransitionKind::flip}, std::nullopt};
         }),
         "ทรานซิชัน: ใช้ได้เฉพาะ flip, flip \u2014 แบบอื่นแอปจะเปลี่ยนให้"},
        {"cut only", with([](DecorRecipe& d) { d.transitions = {TM::cutOnly, {}, 0.7}; }),
         "ทรานซิชัน: ไม่ใช้ \u2014 ตัดตรงทุกรอยต่อ ห้ามเขียน set_transition"},
        {"no sounds", with([](DecorRecipe& d) { d.sfx.mode = SM::none; }), "เสียงประกอบ (SFX): ไม่ใช้ ห้ามเขียน add_sfx"},
        {"rhythmic", with([](DecorRecipe& d) { d.sfx.mode = SM::rhythmic; }),
         "เสียงประกอบ (SFX): เป็นจังหวะ ไม่เกิน 3 จุดต่อ 10 วินาที"},
        {"sparse half", with([](DecorRecipe& d) { d.sfx = {SM::sparse, 0.5}; }),
         "เสียงประกอบ (SFX): น้อยๆ ไม่เกิน 0.5 จุดต่อ 10 วินาที"},
        {"sparse 2.25", with([](DecorRecipe& d) { d.sfx = {SM::sparse, 2.25}; }),
         "เสียงประกอบ (SFX): น้อยๆ ไม่เกิน 2.25 จุดต่อ 10 วินาที"},
        {"font of spaces", with([](DecorRecipe& d) { d.titles.fontName = "  "; }), "ไตเติล: ฟอนต์   "},
        {"note card", with([](DecorRecipe& d) { d.hook.kind = HookPlan::Kind::noteCard; }),
         "Hook: การ์ดโน้ตสไตล์แอปโน้ต 0\u20135 วิ แล้วตัดเข้าคนพูด"},
        {"hook card", with([](DecorRecipe& d) { d.hook = {HookPlan::Kind::hookCard, 2.5}; }),
         "Hook: การ์ดเต็มจอ (hookCard) 2.5 วิ"},
        {"overlays", with([](DecorRecipe& d) { d.overlays.numberedList = d.overlays.letterbox = true; }),
         "โอเวอร์เลย์ที่ผู้ใช้ต้องการ: ตัวเลขลิสต์ 1) 2) 3), กรอบดำ"},
        {"punch-in off", with([](DecorRecipe& d) { d.punchIn = false; }), "ซูมกระแทกที่ jump cut: ไม่ใช้"},
        {"top panel off", with([](DecorRecipe& d) { d.topPanel = false; }), std::nullopt},
        {"never said", with([](DecorRecipe& d) {
             d.templateID = "x";
             d.panelDesign = "night-neon";
             d.titles.fillHex = "FFFFFF";
         }),
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::optional<std::string> block = row.decor.promptBlock();
        if (!row.line) {
            EXPECT_EQ(block, std::nullopt);
            continue;
        }
        EXPECT_EQ(block, kHead + "- " + *row.line);
    }
}

TEST(DecorPromptBlock, EveryDeviceInItsOrder) {
    DecorRecipe decor;
    decor.transitions = {TM::soft, {}, std::nullopt};
    decor.sfx = {SM::sparse, std::nullopt};
    decor.titles = {"Kanit", TitleStyle::pop, "FFFFFF", "000000", 12};
    decor.hook = {HookPlan::Kind::titleOnly, std::nullopt};
    decor.overlays = {true, true, true, true};
    decor.punchIn = true;
    decor.topPanel = true;
    EXPECT_EQ(decor.promptBlock(),
              kHead +
                  "- ทรานซิชัน: ใช้ได้เฉพาะ dissolve, blurDissolve, dipWhite \u00B7 ความยาว 0.4 วิ \u2014 แบบอื่นแอปจะเปลี่ยนให้\n"
                  "- เสียงประกอบ (SFX): น้อยๆ ไม่เกิน 1 จุดต่อ 10 วินาที\n"
                  "- ไตเติล: ฟอนต์ Kanit\n"
                  "- ไตเติล: สไตล์ pop\n"
                  "- ไตเติล: ตำแหน่ง 12% จากขอบล่าง\n"
                  "- Hook: ไตเติลบรรทัดเดียวทับภาพ ไม่ใช้การ์ดเต็มจอ\n"
                  "- โอเวอร์เลย์ที่ผู้ใช้ต้องการ: ภาพลอยตามมุม (ขนาด scale 0.55\u20130.65 ให้เห็นชัดบนมือถือ), "
                  "ตัวเลขลิสต์ 1) 2) 3), การ์ดอ้างอิง, กรอบดำ\n"
                  "- ซูมกระแทกที่ jump cut: ใช้\n"
                  "- แผงบน: เปิด \u2014 วางแผนแผงตามหัวข้อ \"แผงบน\" ด้านล่าง ไตเติลห้ามอยู่ใต้แผงช่วงที่แผงเปิด");
}

} // namespace
} // namespace rediv
