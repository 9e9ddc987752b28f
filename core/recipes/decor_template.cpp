#include "recipes/decor_template.h"

#include "recipes/edit_recipe.h"

namespace rediv {
namespace {

using TM = TransitionPlan::Mode;
using SM = SFXPlan::Mode;
using HK = HookPlan::Kind;
using G = DecorTemplate::Group;
using TS = TitleStyle;

constexpr const char* kUnchecked = "จากแผนวิจัยเดิม — ยังไม่ได้ตรวจซ้ำ";
constexpr const char* kCalm = "เรียบ นิ่ง ไม่มีร้อง";
constexpr const char* kFun = "สนุก 100–110 bpm";

OverlayPlan overlaysOf(bool floating, bool numbered, bool evidence, bool letterbox) {
    return OverlayPlan{floating, numbered, evidence, letterbox};
}

std::vector<DecorTemplate> builtIns() {
    const std::optional<TS> none;
    const std::optional<double> noRate;
    const std::optional<bool> noPunch;
    const std::optional<std::string> noMusic;
    const OverlayPlan off;
    return {
        {"talk.note-card", G::talk, "การ์ดโน้ตเปิด + ภาพลอย", "ศึกษาจากรีล 6 ใน 7 อันดับแรก", "Prompt", none,
         CutLook::standard, true, 23, TM::cutOnly, SM::sparse, noRate, HK::noteCard, 5.0,
         overlaysOf(true, false, false, false), true, kCalm, 8, 60, false},
        {"talk.sticky-list", G::talk, "หัวข้อค้างจอ + เลขข้อใหญ่", "ศึกษาจากรีล 450K / 191K / 154K", "Kanit", none,
         CutLook::standard, true, 23, TM::cutOnly, SM::sparse, noRate, HK::titleOnly, std::nullopt,
         overlaysOf(false, true, false, false), noPunch, kCalm, 8, 60, false},
        {"talk.letterbox", G::talk, "กรอบดำ + ซับเซอริฟ", "ศึกษาจากรีล 218K / 94K", "Trirong", none, CutLook::standard,
         true, 23, TM::cutOnly, SM::none, noRate, HK::titleOnly, std::nullopt, overlaysOf(false, false, false, true),
         false, noMusic, 0, 60, false},
        {"talk.gold-keyword", G::talk, "คำเด็ดทองเรืองแสง + ซูมกระแทก", "สไตล์เดิมในแอป (CutLook.goldKeyword)", "Kanit",
         TS::glowKeyword, CutLook::goldKeyword, true, 23, TM::cutOnly, SM::sparse, noRate, HK::titleOnly,
         std::nullopt, off, true, "เบสหนักใต้เสียงพูด", 10, 60, false},
        {"food.review-fast", G::food, "รีวิวสาธิตเร็ว + ป้ายราคา", "ศึกษาจากรีล 932K / 450K / 304K", "Mitr", TS::pop,
         CutLook::standard, true, 6, TM::punchy, SM::rhythmic, 3.0, HK::titleOnly, std::nullopt,
         overlaysOf(false, false, true, false), noPunch, kFun, 6, 30, false},
        {"food.pakin", G::food, "มอนทาจพากิน", kUnchecked, "Mitr", TS::hardShadow, CutLook::standard, true, 8,
         TM::punchy, SM::rhythmic, 3.0, HK::titleOnly, std::nullopt, off, noPunch, "สดใสสั้น ตัดจบตรงบีต", 6, 30, false},
        {"food.info-card", G::food, "รีวิวร้านมีการ์ดข้อมูล", kUnchecked, "Prompt", TS::box, CutLook::standard, true, 23,
         TM::soft, SM::sparse, noRate, HK::automatic, std::nullopt, off, noPunch, "อบอุ่น อะคูสติก", 8, 45, false},
        {"food.asmr", G::food, "แกะกล่อง ASMR มุมบน", kUnchecked, "Mitr", TS::underline, CutLook::standard, false, 12,
         TM::cutOnly, SM::rhythmic, 4.0, HK::titleOnly, std::nullopt, off, false, noMusic, 0, 30, false},
        {"trip.beat-list", G::trip, "ลิสต์สถานที่ตามบีต", kUnchecked, "Kanit", TS::hardShadow, CutLook::standard, true,
         23, TM::punchy, SM::rhythmic, 4.0, HK::titleOnly, std::nullopt, overlaysOf(false, true, false, false), noPunch,
         kFun, 0, 30, false},
        {"trip.event-recap", G::trip, "สรุปงาน ระเบิดเปิด ค้างพีค", kUnchecked, "Prompt", TS::plain, CutLook::standard,
         false, 23, TM::punchy, SM::rhythmic, 5.0, HK::hookCard, 2.0, off, noPunch, "ลุ้นตื่นเต้น", 0, 30, false},
        {"trip.vlog-ramp", G::trip, "vlog จังหวะเร่ง", "ศึกษาจากรีล vlog และเทมเพลต CapCut", "Itim", TS::plain,
         CutLook::standard, false, 23, TM::cutOnly, SM::rhythmic, 4.0, HK::titleOnly, std::nullopt, off, false, kFun, 0,
         15, false},
        {"teach.top-panel", G::teach, "แผงบน + คนพูด", "ศึกษาจากรีล 9 คลิปซีรีส์ lunavik + TikTok 4 ช่อง", "Anuphan", none,
         CutLook::standard, false, 35, TM::cutOnly, SM::sparse, noRate, HK::titleOnly, std::nullopt, off, false, noMusic,
         0, 60, true},
        {"teach.step", G::teach, "สอนเป็นขั้น", kUnchecked, "Prompt", TS::box, CutLook::standard, true, 6, TM::soft,
         SM::sparse, noRate, HK::titleOnly, std::nullopt, overlaysOf(false, true, false, false), false, kCalm, 8, 60,
         false},
    };
}

} // namespace

std::string_view rawValue(DecorTemplate::Group group) {
    constexpr std::string_view raws[] = {"talk", "food", "trip", "teach"};
    return raws[static_cast<std::size_t>(group)];
}

std::string_view label(DecorTemplate::Group group) {
    constexpr std::string_view labels[] = {"คนพูด", "อาหาร / สินค้า", "ท่องเที่ยว / อีเวนต์", "สอน"};
    return labels[static_cast<std::size_t>(group)];
}

const std::vector<DecorTemplate>& DecorTemplate::all() {
    static const std::vector<DecorTemplate> templates = builtIns();
    return templates;
}

std::optional<DecorTemplate> DecorTemplate::named(std::string_view id) {
    for (const DecorTemplate& candidate : all()) {
        if (candidate.id == id)
            return candidate;
    }
    return std::nullopt;
}

std::string_view DecorTemplate::transitionLabel(TransitionPlan::Mode mode) {
    constexpr std::string_view labels[] = {"ให้ AI เลือก", "ไม่ใช้", "ตัดตรงอย่างเดียว", "จางนุ่ม", "จัดจ้าน", "กำหนดเอง"};
    return labels[static_cast<std::size_t>(mode)];
}

std::string_view DecorTemplate::sfxLabel(SFXPlan::Mode mode) {
    constexpr std::string_view labels[] = {"ให้ AI เลือก", "ไม่ใช้", "น้อยๆ", "เป็นจังหวะ"};
    return labels[static_cast<std::size_t>(mode)];
}

std::string_view DecorTemplate::hookLabel(HookPlan::Kind kind) {
    constexpr std::string_view labels[] = {"ให้ AI เลือก", "ไตเติลบรรทัดเดียว", "การ์ดโน้ต", "การ์ดเต็มจอ"};
    return labels[static_cast<std::size_t>(kind)];
}

ShortFormRules::ContentGroup DecorTemplate::contentGroup() const {
    using CG = ShortFormRules::ContentGroup;
    switch (group) {
    case Group::talk:
        return CG::talk;
    case Group::food:
        return CG::food;
    case Group::trip:
        return CG::travel;
    case Group::teach:
        break;
    }
    return CG::teach;
}

void DecorTemplate::apply(EditRecipe& recipe) const {
    recipe.captions.fontName = font;
    recipe.captions.bilingual = bilingual;
    recipe.captions.verticalPct = captionBottomPct;
    recipe.look = look;
    recipe.targetSeconds = seconds;
    recipe.music.enabled = musicMood.has_value();
    recipe.music.mood = musicMood.value_or("");
    recipe.music.duckDB = duckDB;
    DecorRecipe decor;
    decor.transitions = TransitionPlan{transitions, {}, std::nullopt};
    decor.sfx = SFXPlan{sfx, sfxPerTen};
    decor.titles = TitlePlan{font, titleStyle, std::nullopt, std::nullopt, std::nullopt};
    decor.hook = HookPlan{hook, hookSeconds};
    decor.overlays = overlays;
    decor.punchIn = punchIn;
    decor.templateID = id;
    if (topPanel)
        decor.topPanel = true;
    recipe.decor = std::move(decor);
}

std::vector<std::string> DecorTemplate::facts() const {
    std::vector<std::string> lines;
    lines.push_back("Hook " + std::string(hookLabel(hook)));
    if (titleStyle)
        lines.push_back("ไตเติล " + std::string(label(*titleStyle)));
    else if (look != CutLook::standard)
        lines.emplace_back(label(look));
    lines.push_back("ทรานซิชัน " + std::string(transitionLabel(transitions)));
    lines.push_back(sfx == SFXPlan::Mode::none ? std::string("ไม่มี SFX") : "SFX " + std::string(sfxLabel(sfx)));
    lines.push_back(musicMood ? "เพลง " + *musicMood : std::string("ไม่มีเพลง"));
    if (bilingual)
        lines.emplace_back("ซับ 2 ภาษา");
    if (punchIn == true)
        lines.emplace_back("ซูมกระแทก");
    if (overlays.floatingImages)
        lines.emplace_back("ภาพลอย");
    if (overlays.numberedList)
        lines.emplace_back("เลขข้อ");
    if (overlays.evidenceCards)
        lines.emplace_back("การ์ดข้อมูล");
    if (overlays.letterbox)
        lines.emplace_back("กรอบดำ");
    return lines;
}

std::string DecorTemplate::keyFacts() const {
    std::string out = "ทรานซิชัน " + std::string(transitionLabel(transitions)) + " · " +
                      (sfx == SFXPlan::Mode::none ? std::string("ไม่มีเสียงประกอบ") : "SFX " + std::string(sfxLabel(sfx)));
    if (hook != HookPlan::Kind::automatic)
        out += " · Hook " + std::string(hookLabel(hook));
    return out;
}

} // namespace rediv
