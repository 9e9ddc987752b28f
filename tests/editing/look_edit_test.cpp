#include "editing/look_edit.h"

#include <random>

#include <gtest/gtest.h>

#include "base/json_value.h"

namespace rediv {
namespace {

const UUID kA = *UUID::parse("6A1F3C2E-0000-4000-8000-000000000001");
const UUID kB = *UUID::parse("6A1F3C2E-0000-4000-8000-000000000002");

Result<LookEdit> read(std::string_view text) {
    Result<JSONValue> json = parseJSON(text);
    if (!json)
        return json.error();
    return JSONCoding<LookEdit>::decode(*json, JSONDecoder());
}

LookEdit roundTrip(const LookEdit& edit) {
    Result<std::string> text = writeJSON(JSONCoding<LookEdit>::encode(edit));
    EXPECT_TRUE(text) << text.error().message;
    Result<LookEdit> back = read(*text);
    EXPECT_TRUE(back) << back.error().message << "\n" << *text;
    return back ? *back : LookEdit{};
}

TEST(LookEdit, EveryChangeRoundTrips) {
    TextLook look;
    look.style = TitleStyle::twoTone;
    look.captionLook = "classic";
    look.shadow = false;
    look.emphasis = OverlayEmphasis::wordGrow;
    look.wordColors = std::vector<TextLook::WordColour>{{"ลด", "FF0000"}, {"ราคา", ""}};
    const LookEdit edits[] = {
        {LookEdit::Text{{kA, kB}, false, look}, 1.5},
        {LookEdit::Text{{}, true, TextLook{}}, std::nullopt},
        {LookEdit::Transform{LookTarget::segment(kA), TransformLook{2, std::nullopt, -0.1, 45, 0.5, 3}}, 0},
        {LookEdit::Zoom{kA, ShotZoom::Move::cutIn, ShotZoom::Strength::light}, std::nullopt},
        {LookEdit::Keys{LookTarget::overlay(kB), KeyframeProperty::offsetY,
                        {{0, 0.5, KeyframeEasing::easeIn}, {1, 0.7, KeyframeEasing::linear}}, false},
         2},
        {LookEdit::Keys{LookTarget::overlay(kB), std::nullopt, {}, true}, std::nullopt},
        {LookEdit::Cutout{LookTarget::segment(kA), true,
                          CutoutLook{BackgroundRemoval{BackgroundRemoval::Mode::person, BackgroundRemoval::Fill::color,
                                                       "FF8800"},
                                     OverlayCutout::make("file:///p/a.png")}},
         std::nullopt},
        {LookEdit::Sticker{4, "🎉", URL::fileURL("/p/a b.png"), 1.5, 0.2, 0.3, std::nullopt}, 4},
        {LookEdit::Sticker{4, std::nullopt, std::nullopt, 1.5, std::nullopt, std::nullopt, std::nullopt}, 4},
    };
    for (const LookEdit& edit : edits)
        EXPECT_EQ(roundTrip(edit), edit) << *writeJSON(JSONCoding<LookEdit>::encode(edit));
}

TEST(LookEdit, WritesExactlyItsFields) {
    const LookEdit keys{LookEdit::Keys{LookTarget::overlay(kA), std::nullopt, {}, true}, std::nullopt};
    EXPECT_EQ(*writeJSON(JSONCoding<LookEdit>::encode(keys)),
              "{\"change\":{\"keys\":{\"clear\":true,\"points\":[],\"target\":{\"overlay\":{\"_0\":\"" +
                  kA.uuidString() + "\"}}}}}");
    const LookEdit atZero{LookEdit::Text{{}, true, TextLook{}}, 0};
    EXPECT_EQ(*writeJSON(JSONCoding<LookEdit>::encode(atZero)),
              "{\"at\":0,\"change\":{\"text\":{\"allCaptions\":true,\"items\":[],\"look\":{}}}}");
}

struct BadCase {
    const char* name;
    std::string text;
    std::string message; // a part of the error text
};

TEST(LookEdit, BadInputFailsAsAWhole) {
    const std::string id = kA.uuidString();
    const BadCase cases[] = {
        {"TwoCases", R"({"change":{"text":{"items":[],"allCaptions":true,"look":{}},"zoom":{}}})",
         "Invalid number of keys found, expected one."},
        {"NoCase", R"({"change":{"other":{}}})", "Invalid number of keys found, expected one."},
        {"NoChange", R"({"at":1})", "change"},
        {"WrongType", R"({"change":{"text":{"items":[],"allCaptions":"yes","look":{}}}})", "allCaptions"},
        {"UnknownMove", R"({"change":{"zoom":{"shot":")" + id + R"(","move":"spin","strength":"light"}}})", "move"},
        {"TargetWithoutValue", R"({"change":{"cutout":{"target":{"overlay":{}},"on":true,"look":{}}}})", "_0"},
        {"TargetTwoCases",
         R"({"change":{"cutout":{"target":{"overlay":{"_0":")" + id + R"("},"segment":{"_0":")" + id +
             R"("}},"on":true,"look":{}}}})",
         "Invalid number of keys found, expected one."},
        {"BadStyle", R"({"change":{"text":{"items":[],"allCaptions":false,"look":{"style":"Plain"}}}})", "style"},
        {"WordColourWithoutHex",
         R"({"change":{"text":{"items":[],"allCaptions":false,"look":{"wordColors":[{"word":"a"}]}}}})", "hex"},
        {"StickerWithoutDuration", R"({"change":{"sticker":{"at":1}}})", "duration"},
    };
    for (const BadCase& c : cases) {
        Result<LookEdit> read = rediv::read(c.text);
        ASSERT_FALSE(read) << c.name;
        EXPECT_NE(read.error().message.find(c.message), std::string::npos) << c.name << ": " << read.error().message;
    }
}

TEST(LookEdit, NullsAndUnknownKeysAreAbsent) {
    Result<LookEdit> edit = read(R"({"at":null,"change":{"text":{"items":[],"allCaptions":false,"look":)"
                                 R"({"fill":null,"shadow":false,"other":1},"extra":2},"nothing":{}}})");
    ASSERT_TRUE(edit) << edit.error().message;
    EXPECT_FALSE(edit->at);
    const TextLook& look = std::get<LookEdit::Text>(edit->change).look;
    EXPECT_FALSE(look.fill);
    EXPECT_EQ(look.shadow, false);
    EXPECT_FALSE(look.isEmpty());
    EXPECT_TRUE(TextLook{}.isEmpty());
}

TEST(LookEdit, LabelsAndIcons) {
    struct Row {
        LookEdit::Change change;
        std::string label, unit, icon;
    };
    const Row rows[] = {
        {LookEdit::Text{{kA}, false, {}}, "ลุคตัวหนังสือ", "รายการ", "textformat"},
        {LookEdit::Text{{}, true, {}}, "ลุคซับ", "รายการ", "textformat"},
        {LookEdit::Transform{LookTarget::overlay(kA), {}}, "ขนาด/ตำแหน่ง", "รายการ",
         "arrow.up.and.down.and.arrow.left.and.right"},
        {LookEdit::Zoom{kA, ShotZoom::Move::punchIn, ShotZoom::Strength::light}, "ซูม", "จุด", "plus.magnifyingglass"},
        {LookEdit::Zoom{kA, ShotZoom::Move::remove, ShotZoom::Strength::light}, "ซูม", "จุด", "minus.magnifyingglass"},
        {LookEdit::Keys{LookTarget::overlay(kA), std::nullopt, {}, true}, "คีย์เฟรม", "รายการ", "diamond"},
        {LookEdit::Cutout{LookTarget::overlay(kA), false, {}}, "ตัดพื้นหลัง", "รายการ", "person.crop.rectangle"},
        {LookEdit::Sticker{1, "🎉", std::nullopt, 1, std::nullopt, std::nullopt, std::nullopt}, "สติกเกอร์", "ชิ้น",
         "face.smiling"},
    };
    for (const Row& row : rows) {
        const LookEdit edit{row.change, std::nullopt};
        EXPECT_EQ(edit.countLabel(), std::make_pair(row.label, row.unit));
        EXPECT_EQ(edit.symbol(), row.icon);
    }
}

TEST(LookEdit, Rebasing) {
    auto cutAway = [](double t) -> std::optional<double> {
        if (t >= 2 && t < 4)
            return std::nullopt;
        return t >= 4 ? t - 2 : t;
    };
    const LookEdit sticker{LookEdit::Sticker{3, "🎉", std::nullopt, 1, std::nullopt, std::nullopt, std::nullopt}, 3};
    EXPECT_FALSE(sticker.rebased(cutAway));
    const LookEdit later{LookEdit::Sticker{5, "🎉", std::nullopt, 1, std::nullopt, std::nullopt, std::nullopt}, 5};
    EXPECT_EQ(std::get<LookEdit::Sticker>(later.rebased(cutAway)->change).at, 3);
    EXPECT_EQ(later.rebased(cutAway)->at, 3);

    const LookEdit text{LookEdit::Text{{kA}, false, {}}, 3};
    EXPECT_EQ(text.rebased(cutAway)->at, 3);
    const LookEdit transform{LookEdit::Transform{LookTarget::segment(kA), TransformLook{2, {}, {}, {}, {}, 6}}, 6};
    const std::optional<LookEdit> moved = transform.rebased(cutAway);
    EXPECT_EQ(moved->at, 4);
    EXPECT_EQ(std::get<LookEdit::Transform>(moved->change).look.at, 4);
}

// Seeded random edits of every case read back equal.
TEST(LookEdit, RandomEditsRoundTrip) {
    std::mt19937 random(20261217);
    auto chance = [&] { return random() % 2 == 0; };
    auto number = [&] { return std::uniform_real_distribution<double>(-1e6, 1e6)(random); };
    auto maybe = [&]() -> std::optional<double> { return chance() ? std::optional<double>(number()) : std::nullopt; };
    for (int i = 0; i < 300; ++i) {
        LookEdit edit;
        edit.at = maybe();
        switch (random() % 6) {
        case 0: {
            TextLook look;
            look.sizePct = maybe();
            look.x = maybe();
            if (chance())
                look.fill = "A1B2C3";
            if (chance())
                look.style = EnumCases<TitleStyle>::all[random() % EnumCases<TitleStyle>::all.size()];
            if (chance())
                look.emphasis = EnumCases<OverlayEmphasis>::all[random() % EnumCases<OverlayEmphasis>::all.size()];
            if (chance())
                look.wordColors = std::vector<TextLook::WordColour>{{"คำ", chance() ? "" : "00FF00"}};
            edit.change = LookEdit::Text{{UUID::random()}, chance(), look};
            break;
        }
        case 1:
            edit.change = LookEdit::Transform{chance() ? LookTarget::overlay(UUID::random())
                                                       : LookTarget::segment(UUID::random()),
                                              TransformLook{maybe(), maybe(), maybe(), maybe(), maybe(), maybe()}};
            break;
        case 2:
            edit.change = LookEdit::Zoom{UUID::random(), ShotZoom::allMoves[random() % 6],
                                         ShotZoom::allStrengths[random() % 3]};
            break;
        case 3: {
            std::vector<KeyPoint> points;
            for (unsigned n = random() % 4; n > 0; --n)
                points.push_back({number(), number(), kAllKeyframeEasings[random() % 4]});
            std::optional<KeyframeProperty> property;
            if (chance())
                property = kAllKeyframeProperties[random() % 5];
            edit.change = LookEdit::Keys{LookTarget::overlay(UUID::random()), property, points, chance()};
            break;
        }
        case 4:
            edit.change = LookEdit::Cutout{LookTarget::segment(UUID::random()), chance(),
                                           CutoutLook{chance() ? std::optional<BackgroundRemoval>(BackgroundRemoval{})
                                                               : std::nullopt,
                                                      std::nullopt}};
            break;
        default:
            edit.change = LookEdit::Sticker{number(), chance() ? std::optional<std::string>("😀") : std::nullopt,
                                            std::nullopt, number(), maybe(), maybe(), maybe()};
        }
        ASSERT_EQ(roundTrip(edit), edit) << i;
    }
}

} // namespace
} // namespace rediv
