#include "editing/color_ops.h"

#include "colour_documents.h"
#include "support/test_support.h"

namespace rediv {
namespace {

using namespace EditOpApplier;
using test::colourDocument;
using test::op;

const std::string kLooks = "warm / cool / film / vivid / mono / food / cinema / moody / vintage / airy / soft";

// What an operation gives: a pending edit's title, a request, or a refusal.
std::string outcome(const std::string& json, const TimelineDocument& d) {
    const EditCommandBrief::Op o = op(json);
    auto text = [](const auto& built, auto value) -> std::string {
        if (const auto* refusal = std::get_if<ReorderRefusal>(&built))
            return refusal->message;
        return value(built);
    };
    if (o.op == "set_color")
        return text(colorProposal(o, d), [](const auto& b) { return std::get<PendingEdit>(b).title; });
    if (o.op == "auto_color")
        return text(colorAutoRequest(o, d), [](const auto&) { return std::string("request"); });
    return text(colorMatchRequest(o), [](const auto&) { return std::string("request"); });
}

TEST(ColorOps, OperationsGiveTheirTitleOrRefusal) {
    const TimelineDocument d = colourDocument();
    const std::string ignoredID = d.tracks[0].segments[5].id.uuidString();
    const std::pair<std::string, std::string> cases[] = {
        {R"({"op":"set_color","shot":2,"exposure":150})", "สี ช็อต [2] 0:04: ความสว่าง +100"},
        {R"({"op":"set_color","shot":2,"filter":"Film "})", "สี ช็อต [2] 0:04: ฟิลเตอร์ ฟิล์ม 100%"},
        {R"({"op":"set_color","at_ms":9000,"tint":"-12"})", "สี ช็อต [3] 0:08: โทนสี −12"},
        {R"({"op":"set_color","shot":2,"filter":"sepia"})",
         "set_color: ไม่รู้จักฟิลเตอร์ “sepia” — ใช้ " + kLooks + " / none"},
        {R"({"op":"set_color","shot":1})",
         "set_color: ไม่ได้บอกค่าที่จะเปลี่ยน (exposure, contrast, highlights, shadows, saturation, vibrance, "
         "temperature, tint, filter, filter_strength หรือ reset)"},
        {R"({"op":"set_color","shot":3,"filter_strength":50})", "set_color: สีเป็นแบบนี้อยู่แล้ว"},
        {R"({"op":"set_color","shot":4,"filter_strength":50})", "สี ช็อต [4] 0:12: ฟิลเตอร์ ฟิล์ม 50%"},
        {R"({"op":"set_color","shot":4,"filter":"off"})", "สี ช็อต [4] 0:12: กลับเป็นสีต้นฉบับ"},
        {R"({"op":"set_color","shot":5,"reset":true})", "สี ช็อต [5] 0:16: กลับเป็นสีต้นฉบับ"},
        {R"({"op":"set_color","all":true,"exposure":10})", "สี ทุกช็อต (4): ความสว่าง +10"},
        {R"({"op":"set_color","target":"B-ROLL","at_ms":2000,"exposure":20})", "สี ภาพแทรก 0:02: ความสว่าง +20"},
        {R"({"op":"set_color","target":"insert","exposure":20})",
         "set_color: ไม่พบช็อตที่ระบุ (ใช้ shot [n], at_ms / cut_ms ในช็อต, all:true หรือ target insert + at_ms)"},
        {R"({"op":"set_color","shot":6,"at_ms":1000,"exposure":5})",
         "set_color: ไม่พบช็อตที่ระบุ (ใช้ shot [n], at_ms / cut_ms ในช็อต, all:true หรือ target insert + at_ms)"},
        {R"({"op":"auto_color","mood":"sepia"})", "auto_color: ไม่รู้จักโทน “sepia”"},
        {R"({"op":"auto_color","order":[3,3,9]})", "auto_color: ไม่มีช็อต [9] บนไทม์ไลน์"},
        {R"({"op":"auto_color","order":[0,6,2]})", "auto_color: ไม่มีช็อต [0] [6] บนไทม์ไลน์"},
        {R"({"op":"auto_color","id":"nope"})", "auto_color: ไม่พบคลิป nope บนไทม์ไลน์"},
        {R"({"op":"auto_color","id":")" + d.tracks[2].segments[0].id.uuidString() + R"("})",
         "auto_color: ไม่พบคลิป " + d.tracks[2].segments[0].id.uuidString() + " บนไทม์ไลน์"},
        {R"({"op":"auto_color","id":")" + ignoredID + R"("})", "auto_color: ไม่มีช็อต [6] บนไทม์ไลน์"},
        {R"({"op":"auto_color","target":"insert","at_ms":30000})", "auto_color: ไม่พบภาพแทรกที่ 0:30"},
        {R"({"op":"auto_color","at_ms":90000})", "auto_color: ไม่พบช็อตที่ 1:30 บนภาพหลัก"},
        {R"({"op":"auto_color","filter":"none","order":[1,2]})", "request"},
        {R"({"op":"match_color","mood":"sepia"})", "match_color: ไม่รู้จักโทน “sepia” — ใช้ " + kLooks},
        {R"({"op":"match_color","filter":"ไม่มี"})", "request"},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(outcome(json, d), expected) << json;
}

TEST(ColorOps, SetColorChangesOnlyShotsThatChange) {
    const TimelineDocument d = colourDocument();
    const auto built = colorProposal(op(R"({"op":"set_color","all":true,"exposure":10,"reason":"เท่ากัน"})"), d);
    const PendingEdit& edit = std::get<PendingEdit>(built);
    const auto& color = std::get<PendingEdit::Kind::Color>(edit.kind.value);
    ASSERT_EQ(color.changes.size(), 4u);
    EXPECT_EQ(color.at, std::nullopt);
    EXPECT_EQ(edit.detail, "เท่ากัน");
    EXPECT_EQ(color.changes[3].grade, (ColorGrade{.exposure = 10, .filter = ColorFilter::film}));
    EXPECT_EQ(color.changes[3].from, std::optional<std::optional<ColorGrade>>(d.tracks[0].segments[3].color));
    EXPECT_EQ(color.changes[0].from, std::optional<std::optional<ColorGrade>>(std::optional<ColorGrade>{}));
    EXPECT_EQ(color.changes[0].shot, (SourcePiece{"file:///clips/talk.mp4", 0, 4, d.tracks[0].segments[0].id}));
    const auto one = colorProposal(op(R"({"op":"set_color","shot":2,"contrast":5})"), d);
    EXPECT_EQ(std::get<PendingEdit::Kind::Color>(std::get<PendingEdit>(one).kind.value).at, 4);
}

TEST(ColorOps, AutoRequestsChooseTheirShots) {
    const TimelineDocument d = colourDocument();
    auto request = [&d](const std::string& json) { return std::get<ColorAutoRequest>(colorAutoRequest(op(json), d)); };
    const ColorAutoRequest two = request(R"({"op":"auto_color","order":[3,5],"face":true,"reason":"r"})");
    EXPECT_EQ(two.shots, (std::vector<std::int64_t>{3, 5}));
    EXPECT_EQ(two.pieces, d.shotPieces({3, 5}));
    EXPECT_TRUE(two.match);
    EXPECT_EQ(two.face, true);
    EXPECT_EQ(two.reason, "r");
    EXPECT_FALSE(request(R"({"op":"auto_color","order":[3,5],"match":false})").match);
    const ColorAutoRequest all = request(R"({"op":"auto_color","all":true,"shot":2,"mood":"Teal & Orange"})");
    EXPECT_EQ(all.shots, std::nullopt);
    EXPECT_TRUE(all.match);
    EXPECT_EQ(all.mood, ColorFilter::cinema);
    const ColorAutoRequest one = request(R"({"op":"auto_color","cut_ms":8010})");
    EXPECT_EQ(one.shots, std::vector<std::int64_t>{3});
    EXPECT_FALSE(one.match);
    const ColorAutoRequest inset =
        request(R"({"op":"auto_color","id":")" + d.tracks[1].segments[0].id.uuidString() + R"("})");
    EXPECT_EQ(inset.others, std::vector<UUID>{d.tracks[1].segments[0].id});
    EXPECT_FALSE(inset.includeMain);
    EXPECT_FALSE(inset.match);
    EXPECT_EQ(inset.pieces, std::nullopt);
}

TEST(ColorOps, MatchRequestStrengthAndReference) {
    auto request = [](const std::string& json) { return std::get<ColorMatchRequest>(colorMatchRequest(op(json))); };
    EXPECT_EQ(request(R"({"op":"match_color","filter_strength":0.3})").moodStrength, 0.3);
    EXPECT_EQ(request(R"({"op":"match_color","filter_strength":30,"mood":"warm"})").moodStrength, 0.3);
    EXPECT_EQ(request(R"({"op":"match_color"})").moodStrength, 0.8);
    EXPECT_EQ(request(R"({"op":"match_color","shot":2})").referenceShot, 2);
    EXPECT_EQ(request(R"({"op":"match_color","shot":2,"reference":3})").referenceShot, 3);
}

TEST(ColorOps, PlannerKeepsOneRequestOfEachKind) {
    const TimelineDocument d = colourDocument();
    EditOpPlan plan;
    const char* ops[] = {
        R"({"op":"auto_color","order":[1,2],"mood":"warm"})",
        R"({"op":"auto_color","order":[2,4],"mood":"cool","match":false})",
        R"({"op":"match_color","reference_cut_ms":9000})",
        R"({"op":"match_color","reference":1})",
        R"({"op":"set_color","shot":1,"exposure":5})",
        R"({"op":"set_color","shot":99,"exposure":5})",
        R"({"op":"add_title"})",
    };
    std::size_t handled = 0;
    for (const char* json : ops)
        handled += planColorOp(op(json), d, plan);
    EXPECT_EQ(handled, 6u);
    ASSERT_EQ(plan.colorAutoRequests.size(), 1u);
    EXPECT_EQ(plan.colorAutoRequests[0].shots, (std::vector<std::int64_t>{1, 2, 4}));
    EXPECT_EQ(plan.colorAutoRequests[0].pieces->size(), 3u);
    EXPECT_EQ(plan.colorAutoRequests[0].mood, ColorFilter::warm);
    ASSERT_EQ(plan.colorMatchRequests.size(), 1u);
    EXPECT_EQ(plan.colorMatchRequests[0].referenceShot, 3);
    EXPECT_EQ(plan.colorMatchRequests[0].referencePiece, d.shotPieces({3})->front());
    EXPECT_EQ(plan.pending.size(), 1u);
    EXPECT_EQ(plan.skipped.size(), 1u);
    const auto requests = plan.colorRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<ColorMatchRequest>(requests[0].value));
    plan.clearColorRequests();
    EXPECT_TRUE(plan.colorRequests().empty());
}

TEST(ColorAutoRequest, Merging) {
    const SourcePiece p1{"file:///a.mp4", 0, 1, UUID::random()};
    const SourcePiece p2{"file:///a.mp4", 1, 2, UUID::random()};
    const SourcePiece p4{"file:///a.mp4", 3, 4, UUID::random()};
    ColorAutoRequest first{std::vector<std::int64_t>{1, 2}, std::vector<SourcePiece>{p1, p2}, false,
                           ColorFilter::warm, std::nullopt, "a", {}, true};
    ColorAutoRequest later{std::vector<std::int64_t>{2, 4}, std::vector<SourcePiece>{p2, p4}, true,
                           ColorFilter::cool, true, "b", {}, true};
    ColorAutoRequest merged = first;
    merged.merge(later);
    EXPECT_EQ(merged.shots, (std::vector<std::int64_t>{1, 2, 4}));
    EXPECT_EQ(merged.pieces, (std::vector<SourcePiece>{p1, p2, p4}));
    EXPECT_TRUE(merged.match);
    EXPECT_EQ(merged.mood, ColorFilter::warm);
    EXPECT_EQ(merged.face, std::nullopt);
    EXPECT_EQ(merged.reason, "a");

    ColorAutoRequest everything;
    merged = first;
    merged.merge(everything);
    EXPECT_EQ(merged.shots, std::nullopt);
    EXPECT_EQ(merged.pieces, std::nullopt);

    const UUID inset = UUID::random();
    ColorAutoRequest insetOnly;
    insetOnly.includeMain = false;
    insetOnly.shots.reset();
    insetOnly.others = {inset};
    merged = first;
    merged.merge(insetOnly);
    EXPECT_EQ(merged.shots, first.shots);
    EXPECT_EQ(merged.others, std::vector<UUID>{inset});
    ColorAutoRequest fromInset = insetOnly;
    fromInset.merge(first);
    EXPECT_TRUE(fromInset.includeMain);
    EXPECT_EQ(fromInset.shots, first.shots);
}

} // namespace
} // namespace rediv
