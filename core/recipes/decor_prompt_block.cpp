#include <charconv>
#include <string>
#include <vector>

#include "recipes/decor_recipe.h"

namespace rediv {
namespace {

// printf's %g (six significant digits, no trailing zeros) with a point
// whatever the locale.
std::string general(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// printf's %.1f with a point whatever the locale.
std::string oneDecimal(double value) {
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += separator;
        out += parts[i];
    }
    return out;
}

void addTransitionLine(const TransitionPlan& plan, std::vector<std::string>& lines) {
    using Mode = TransitionPlan::Mode;
    if (plan.mode == Mode::none || plan.mode == Mode::cutOnly) {
        lines.emplace_back("ทรานซิชัน: ไม่ใช้ — ตัดตรงทุกรอยต่อ ห้ามเขียน set_transition");
        return;
    }
    if (plan.mode == Mode::automatic)
        return;
    std::vector<std::string> names;
    for (TransitionKind kind : plan.allowedKinds().value_or(std::vector<TransitionKind>{}))
        names.emplace_back(rawValue(kind));
    std::string kinds = names.empty() ? "(ไม่มี — ตัดตรง)" : joined(names, ", ");
    std::string length;
    if (std::optional<double> seconds = plan.effectiveSeconds())
        length = " · ความยาว " + oneDecimal(*seconds) + " วิ";
    lines.push_back("ทรานซิชัน: ใช้ได้เฉพาะ " + kinds + length + " — แบบอื่นแอปจะเปลี่ยนให้");
}

void addSoundLine(const SFXPlan& plan, std::vector<std::string>& lines) {
    using Mode = SFXPlan::Mode;
    if (plan.mode == Mode::none) {
        lines.emplace_back("เสียงประกอบ (SFX): ไม่ใช้ ห้ามเขียน add_sfx");
        return;
    }
    if (plan.mode != Mode::sparse && plan.mode != Mode::rhythmic)
        return;
    const bool sparse = plan.mode == Mode::sparse;
    double rate = plan.perTenSeconds.value_or(sparse ? 1 : 3);
    lines.push_back(std::string("เสียงประกอบ (SFX): ") + (sparse ? "น้อยๆ" : "เป็นจังหวะ") + " ไม่เกิน " +
                    general(rate) + " จุดต่อ 10 วินาที");
}

void addHookLine(const HookPlan& hook, std::vector<std::string>& lines) {
    switch (hook.kind) {
    case HookPlan::Kind::automatic:
        return;
    case HookPlan::Kind::titleOnly:
        lines.emplace_back("Hook: ไตเติลบรรทัดเดียวทับภาพ ไม่ใช้การ์ดเต็มจอ");
        return;
    case HookPlan::Kind::noteCard:
        lines.push_back("Hook: การ์ดโน้ตสไตล์แอปโน้ต 0–" + general(hook.seconds.value_or(5)) +
                        " วิ แล้วตัดเข้าคนพูด");
        return;
    case HookPlan::Kind::hookCard:
        lines.push_back("Hook: การ์ดเต็มจอ (hookCard) " + general(hook.seconds.value_or(3)) + " วิ");
        return;
    }
}

void addOverlayLine(const OverlayPlan& overlays, std::vector<std::string>& lines) {
    std::vector<std::string> wanted;
    if (overlays.floatingImages)
        wanted.emplace_back("ภาพลอยตามมุม (ขนาด scale 0.55–0.65 ให้เห็นชัดบนมือถือ)");
    if (overlays.numberedList)
        wanted.emplace_back("ตัวเลขลิสต์ 1) 2) 3)");
    if (overlays.evidenceCards)
        wanted.emplace_back("การ์ดอ้างอิง");
    if (overlays.letterbox)
        wanted.emplace_back("กรอบดำ");
    if (!wanted.empty())
        lines.push_back("โอเวอร์เลย์ที่ผู้ใช้ต้องการ: " + joined(wanted, ", "));
}

} // namespace

std::optional<std::string> DecorRecipe::promptBlock() const {
    std::vector<std::string> lines;
    addTransitionLine(transitions, lines);
    addSoundLine(sfx, lines);
    if (!titles.fontName.empty())
        lines.push_back("ไตเติล: ฟอนต์ " + titles.fontName);
    if (titles.style)
        lines.push_back("ไตเติล: สไตล์ " + std::string(rawValue(*titles.style)));
    if (titles.positionPct)
        lines.push_back("ไตเติล: ตำแหน่ง " + std::to_string(*titles.positionPct) + "% จากขอบล่าง");
    addHookLine(hook, lines);
    addOverlayLine(overlays, lines);
    if (punchIn)
        lines.emplace_back(*punchIn ? "ซูมกระแทกที่ jump cut: ใช้" : "ซูมกระแทกที่ jump cut: ไม่ใช้");
    if (wantsTopPanel())
        lines.emplace_back("แผงบน: เปิด — วางแผนแผงตามหัวข้อ \"แผงบน\" ด้านล่าง ไตเติลห้ามอยู่ใต้แผงช่วงที่แผงเปิด");
    if (lines.empty())
        return std::nullopt;
    for (std::string& line : lines)
        line = "- " + line;
    return "ชุดตกแต่งที่ผู้ใช้เลือกไว้ก่อนตัด (ต้องทำตาม — ไม่ใช่คำแนะนำ):\n" + joined(lines, "\n");
}

} // namespace rediv
