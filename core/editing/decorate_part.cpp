#include "editing/decorate_part.h"

#include <algorithm>
#include <cmath>

#include "base/saturating.h"

namespace rediv::DecorateParts {
namespace {

struct Texts {
    std::string_view raw, label, icon, hint;
};

const Texts& texts(DecoratePart part) {
    static const std::array<Texts, 5> table{{
        {"titles", "หัวข้อ / Headline", "textformat.size", "ฮุกเปิดคลิป + หัวข้อตอนเปลี่ยนประเด็น"},
        {"keywords", "หัวข้อคำเด็ด (คลิปพูด/สอน)", "sparkle", "คำเด็ดเรืองแสงทุกประโยคสำคัญ + แอปซูมสลับทุกรอยตัด"},
        {"sfx", "เสียงประกอบ (SFX)", "speaker.wave.2", "เฉพาะรอยต่อสำคัญ คำเด็ด และตอนหัวข้อโผล่"},
        {"transitions", "ทรานซิชัน", "square.split.diagonal.2x2", "ตามความหมายของรอยต่อ รอยต่อธรรมดาตัดตรง"},
        {"captions", "แก้คำในซับ", "captions.bubble",
         "ชื่อเฉพาะ ตัวเลข คำอังกฤษ คำที่ถอดเสียงผิด (โหลดซับให้ก่อนถ้ายังไม่มี)"},
    }};
    return table[static_cast<std::size_t>(part)];
}

// Placeholders "{{fileClause}}" (with optional blanks inside the braces) removed.
std::string withoutFileClause(std::string text) {
    std::size_t from = 0;
    while ((from = text.find("{{", from)) != std::string::npos) {
        const std::size_t close = text.find("}}", from + 2);
        if (close == std::string::npos)
            break;
        std::string field = text.substr(from + 2, close - from - 2);
        field.erase(std::remove(field.begin(), field.end(), ' '), field.end());
        if (field == "fileClause")
            text.erase(from, close + 2 - from);
        else
            from = close + 2;
    }
    return text;
}

} // namespace

std::string_view rawValue(DecoratePart part) { return texts(part).raw; }
std::string_view label(DecoratePart part) { return texts(part).label; }
std::string_view icon(DecoratePart part) { return texts(part).icon; }
std::string_view hint(DecoratePart part) { return texts(part).hint; }

std::optional<DecoratePart> fromRaw(std::string_view raw) {
    for (DecoratePart part : allDecorateParts) {
        if (rawValue(part) == raw)
            return part;
    }
    return std::nullopt;
}

std::string instruction(const std::set<DecoratePart>& parts, double seconds,
                        const std::optional<std::string>& keywordText) {
    // A length that is not finite gives the minimums.
    const double s = std::isfinite(seconds) ? seconds : 0;
    const std::int64_t titleLimit = std::max<std::int64_t>(2, saturatingRound<std::int64_t>(s / 20));
    const std::int64_t sfxLimit = std::max<std::int64_t>(3, saturatingRound<std::int64_t>(std::max(0.25, s / 60) * 6));
    std::string out = "ตกแต่งคลิปนี้ \u2014 เนื้อหา ลำดับ และความยาว ผู้ใช้อนุมัติแล้ว **ห้ามใช้ cut หรือ restore** "
                      "ใส่เฉพาะสิ่งที่ขอด้านล่าง:";
    for (DecoratePart part : allDecorateParts) {
        if (!parts.contains(part))
            continue;
        out += '\n';
        switch (part) {
        case DecoratePart::titles:
            out += "- หัวข้อ (add_title): ไตเติลเปิดคลิปที่เป็นฮุก 1 อันในช่วง 3 วินาทีแรก "
                   "และหัวข้อกลางคลิปเฉพาะตอนเปลี่ยนประเด็น · รวมไม่เกิน " +
                   std::to_string(titleLimit) + " อัน · ข้อความสั้นตรงกับที่พูดจริง · อย่าซ้ำกับหัวข้อที่มีอยู่แล้ว";
            break;
        case DecoratePart::keywords:
            out += "- " +
                   (keywordText ? withoutFileClause(*keywordText)
                                : std::string("\u27E6DIZEZOV-PROMPT-TEXT-MISSING\u27E7(keyword-headline)")) +
                   " · ใช้ add_title";
            break;
        case DecoratePart::sfx:
            out += "- เสียงประกอบ (add_sfx): whoosh ที่รอยต่อสำคัญ · pop ตอนหัวข้อโผล่ · impact คำเด็ด · ไม่เกิน " +
                   std::to_string(sfxLimit) + " จุด · ถ้าคลังมีเสียงติดดาว \u2B50 ใช้ชุดนั้นก่อน";
            break;
        case DecoratePart::transitions:
            out += "- ทรานซิชัน (set_transition): เลือกตามความหมายของแต่ละรอยต่อ · รอยต่อธรรมดาปล่อยตัดตรง · "
                   "แบบกระแทกไม่เกิน 2 ครั้ง";
            break;
        case DecoratePart::captions:
            out += "- ซับ (edit_caption): แก้เฉพาะคำที่มั่นใจว่าผิด \u2014 ชื่อเฉพาะ ตัวเลข คำอังกฤษ คำที่ถอดเสียงผิด · "
                   "คำที่ไม่แน่ใจปล่อยไว้แล้วเขียนลง unsupported";
            break;
        }
    }
    return out;
}

} // namespace rediv::DecorateParts
