#include "timeline/transition_kind.h"

#include <cmath>

#include "base/saturating.h"
#include "timeline/keyframe.h"

namespace rediv {

namespace {

struct KindTexts {
    std::string_view raw;
    std::string_view label;
    std::string_view hint;
    std::string_view symbol;
};

// One row per kind, in declaration order.
constexpr KindTexts kTexts[kTransitionKindCount] = {
    {"dissolve", "จางซ้อน", "ภาพซ้อนจางเข้าหากัน — ใช้ได้ทั่วไป เวลาผ่านไป", "circle.lefthalf.filled"},
    {"dipBlack", "มืดแล้วสว่าง", "มืดสนิทแล้วสว่างขึ้น — จบตอน เปลี่ยนเรื่อง", "moon.fill"},
    {"dipWhite", "จางขาว", "ขาววาบแล้วภาพใหม่โผล่ — ความทรงจำ ฝัน เปลี่ยนอารมณ์", "sun.max.fill"},
    {"slide", "สไลด์เข้า", "ภาพใหม่เลื่อนเข้าจากขวาทับภาพเดิม", "arrow.left.to.line"},
    {"slideDown", "สไลด์ลง", "ภาพใหม่เลื่อนลงมาจากด้านบน", "arrow.down.to.line"},
    {"slideUp", "สไลด์ขึ้น", "ภาพใหม่เลื่อนขึ้นจากด้านล่าง", "arrow.up.to.line"},
    {"push", "ดันออก", "ภาพใหม่ดันภาพเดิมออกไปทางซ้าย — ไปต่อ ลำดับถัดไป", "arrow.left.arrow.right"},
    {"pushRight", "ดันไปขวา", "ภาพใหม่ดันภาพเดิมออกไปทางขวา — ย้อนกลับ", "arrow.right.arrow.left"},
    {"wipeLeft", "ไวป์ซ้าย", "ขอบภาพใหม่ปาดจากขวาไปซ้าย — เปลี่ยนสถานที่", "rectangle.lefthalf.inset.filled.arrow.left"},
    {"wipeRight", "ไวป์ขวา", "ขอบภาพใหม่ปาดจากซ้ายไปขวา — เปลี่ยนสถานที่", "rectangle.righthalf.inset.filled.arrow.right"},
    {"wipeUp", "ไวป์ขึ้น", "ขอบภาพใหม่ปาดจากล่างขึ้นบน", "rectangle.tophalf.inset.filled"},
    {"wipeDown", "ไวป์ลง", "ขอบภาพใหม่ปาดจากบนลงล่าง", "rectangle.bottomhalf.inset.filled"},
    {"zoom", "ซูมจาง", "ภาพใหม่ซูมจางเข้ามา — นุ่ม", "plus.magnifyingglass"},
    {"zoomPunch", "ซูมกระแทก", "ภาพเดิมพุ่งเข้าหาจอแล้วภาพใหม่กระแทกเข้ามา — เฉลย จุดพีค", "arrow.up.left.and.down.right.magnifyingglass"},
    {"spin", "หมุนเข้า", "ภาพใหม่หมุนเข้ามาจากเล็กเป็นเต็มจอ — ใช้น้อยๆ มุก", "arrow.triangle.2.circlepath"},
    {"blurDissolve", "เบลอจาง", "ภาพเดิมเบลอออก ภาพใหม่เบลอเข้าแล้วชัด — นุ่ม เวลาผ่านไป ฝัน", "drop.halffull"},
    {"zoomBlur", "ซูมเบลอ", "ภาพพุ่งเบลอเป็นเส้นรัศมีแล้วภาพใหม่ชัดขึ้น — เร่งจังหวะ เฉลย", "rays"},
    {"whipPan", "แพนกระชาก", "กล้องกระชากไปทางซ้ายพร้อมภาพเบลอตามแนวนอน — เปลี่ยนสถานที่แบบเร็ว vlog", "wind"},
    {"circleWipe", "ไวป์วงกลม", "วงกลมขยายจากกลางจอเผยภาพใหม่ — การ์ตูน ปิดฉาก/เปิดฉาก", "circle.circle"},
    {"diamondWipe", "ไวป์เพชร", "รูปเพชรขยายจากกลางจอเผยภาพใหม่ — เรโทร เกม", "diamond"},
    {"radialWipe", "ไวป์หมุนนาฬิกา", "ขอบภาพใหม่กวาดตามเข็มนาฬิกาจาก 12 นาฬิกา — เวลาผ่านไป นับถอยหลัง", "clock"},
    {"glitch", "กลิตช์", "ภาพแตกซ่า สีแยกแดง-ฟ้า แถบกระตุก แล้วตัดเข้าภาพใหม่ — เทค ตกใจ มุกเสีย", "waveform.path.ecg"},
    {"pixelate", "พิกเซล", "ภาพแตกเป็นบล็อกพิกเซลแล้วชัดเป็นภาพใหม่ — เกม 8-bit เซ็นเซอร์", "squareshape.split.3x3"},
    {"flashCut", "แฟลชตัด", "ขาววาบสั้นๆ พร้อมแสงฟุ้งแล้วตัดเข้าภาพใหม่ — กล้องแฟลช จังหวะกระแทก", "camera.aperture"},
    {"lightLeak", "แสงรั่ว", "แสงส้มอุ่นรั่วเข้าขอบภาพระหว่างจาง — ฟิล์ม ความทรงจำ อบอุ่น", "sun.haze.fill"},
    {"ripple", "ระลอกน้ำ", "ภาพเดิมเป็นระลอกน้ำแล้วภาพใหม่โผล่ — ฝัน ย้อนอดีต", "water.waves"},
    {"spinZoom", "หมุนซูม", "ภาพเดิมหมุนพุ่งเข้าหาจอพร้อมเบลอหมุน แล้วภาพใหม่หมุนคลายออกมา — เปลี่ยนฉากแบบมันส์ เต้น ไวรัล", "tornado"},
    {"crossZoom", "ซูมทะลุ", "ซูมพุ่งเข้าภาพเดิมจนเบลอ แล้วภาพใหม่ถอยออกมาชัด — ไปต่อแบบเร็ว เปิดเผย", "scope"},
    {"zoomOut", "ซูมถอย", "ภาพเดิมหดถอยหายไปกลางจอ เผยภาพใหม่ที่ถอยออกมาด้านหลัง — สรุป มองภาพกว้าง", "minus.magnifyingglass"},
    {"flashBright", "แฟลชสว่าง", "ภาพสว่างจ้าจนขาว (หรือดำ/สีอุ่น) แล้วค่อยๆ เผยภาพใหม่ — ยาวกว่าแฟลชตัด เปลี่ยนอารมณ์ เปิดตัว", "bolt.fill"},
    {"slideBlur", "สไลด์เบลอ", "ภาพใหม่ดันภาพเดิมออกพร้อมเบลอตามทิศทาง (ซ้าย/ขวา/ขึ้น/ลง) — ไปต่อแบบลื่นเร็ว", "hare.fill"},
    {"cameraShake", "กล้องสั่น", "ภาพสั่นแรงเหมือนกล้องกระแทกแล้วตัดเข้าภาพใหม่ — ตกใจ แอ็กชัน จังหวะดนตรีหนัก", "iphone.radiowaves.left.and.right"},
    {"flip", "พลิกการ์ด", "ภาพเดิมพลิกแบบการ์ด 3 มิติ ด้านหลังเป็นภาพใหม่ — ก่อน/หลัง เปรียบเทียบ", "arrow.left.and.right.righttriangle.left.righttriangle.right"},
    {"stretch", "ยืด-หด", "ภาพเดิมถูกยืดจนเป็นเส้นแล้วภาพใหม่หดกลับเข้าที่ — มุก การ์ตูน เร็ว", "arrow.left.and.right"},
    {"rgbSplit", "แยกสี RGB", "สีแดง-เขียว-น้ำเงินแยกออกจากกันแล้วรวมเป็นภาพใหม่ (ไม่มีแถบกระตุก) — เทค มิวสิก แฟชั่น", "camera.filters"},
    {"filmBurn", "ฟิล์มไหม้", "แสงไหม้สีส้มลุกลามจนสว่างจ้าแล้วเผยภาพใหม่ — ฟิล์ม วินเทจ ไฮไลต์", "flame.fill"},
    {"swirl", "หมุนวน", "ภาพเดิมบิดเป็นวังวนแล้วคลายออกเป็นภาพใหม่ — ฝัน มึน มุก", "hurricane"},
    {"blinds", "มู่ลี่", "ภาพใหม่โผล่เป็นแถบๆ แบบมู่ลี่ (แนวตั้ง/แนวนอน) — สนุก แนะนำหัวข้อ", "rectangle.split.3x1"},
};

const KindTexts& texts(TransitionKind kind) { return kTexts[static_cast<std::size_t>(kind)]; }

bool isOneOf(TransitionKind kind, std::initializer_list<TransitionKind> kinds) {
    for (TransitionKind k : kinds) {
        if (k == kind)
            return true;
    }
    return false;
}

using K = TransitionKind;

} // namespace

const std::array<TransitionKind, kTransitionKindCount>& allTransitionKinds() {
    static const auto kinds = [] {
        std::array<TransitionKind, kTransitionKindCount> out{};
        for (std::size_t i = 0; i < kTransitionKindCount; ++i)
            out[i] = static_cast<TransitionKind>(i);
        return out;
    }();
    return kinds;
}

std::string_view rawValue(TransitionKind kind) { return texts(kind).raw; }
std::string_view label(TransitionKind kind) { return texts(kind).label; }
std::string_view hint(TransitionKind kind) { return texts(kind).hint; }
std::string_view symbol(TransitionKind kind) { return texts(kind).symbol; }

std::optional<TransitionKind> transitionKindFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < kTransitionKindCount; ++i) {
        if (kTexts[i].raw == raw)
            return static_cast<TransitionKind>(i);
    }
    return std::nullopt;
}

bool isWipe(TransitionKind kind) { return isOneOf(kind, {K::wipeLeft, K::wipeRight, K::wipeUp, K::wipeDown}); }

bool movesIncoming(TransitionKind kind) {
    return isOneOf(kind, {K::slide, K::slideDown, K::slideUp, K::push, K::pushRight, K::zoom, K::zoomPunch, K::spin,
                          K::whipPan});
}

bool movesOutgoing(TransitionKind kind) { return isOneOf(kind, {K::push, K::pushRight, K::zoomPunch, K::whipPan}); }

bool fadesOutgoing(TransitionKind kind) { return isOneOf(kind, {K::dipBlack, K::zoomPunch}); }

bool stepsAtMidpoint(TransitionKind kind) { return isOneOf(kind, {K::glitch, K::pixelate, K::flashCut}); }

const std::set<TransitionKind>& ownPictureKinds() {
    static const std::set<TransitionKind> kinds(allTransitionKinds().end() - 12, allTransitionKinds().end());
    return kinds;
}

bool ownsPicture(TransitionKind kind) { return ownPictureKinds().contains(kind); }

bool usesMidpointStep(TransitionKind kind) {
    return isOneOf(kind, {K::dipBlack, K::dipWhite}) || stepsAtMidpoint(kind) || ownsPicture(kind);
}

bool solidIncoming(TransitionKind kind) {
    return isWipe(kind) ||
           isOneOf(kind, {K::slide, K::slideDown, K::slideUp, K::push, K::pushRight, K::spin, K::whipPan,
                          K::circleWipe, K::diamondWipe, K::radialWipe, K::ripple}) ||
           ownsPicture(kind);
}

bool usesPixelMask(TransitionKind kind) {
    return isOneOf(kind, {K::circleWipe, K::diamondWipe, K::radialWipe, K::ripple});
}

bool needsCompositor(TransitionKind kind) {
    return isOneOf(kind, {K::blurDissolve, K::zoomBlur, K::whipPan, K::circleWipe, K::diamondWipe, K::radialWipe,
                          K::glitch, K::pixelate, K::flashCut, K::lightLeak, K::ripple}) ||
           ownsPicture(kind);
}

bool dissolvesUnderPixels(TransitionKind kind) { return isOneOf(kind, {K::blurDissolve, K::zoomBlur, K::lightLeak}); }

std::uint32_t transitionSeed(double windowStart) {
    // NaN gives 0 and starts beyond the 64-bit range saturate, so any stored
    // value gives a defined seed.
    std::int64_t millis = saturatingRound<std::int64_t>(windowStart * 1000.0);
    auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(millis) & 0xFFFFFFFFu);
    return static_cast<std::uint32_t>(low * 2654435761u);
}

Result<TransitionKind> JSONCoding<TransitionKind>::decode(const JSONValue& json, const JSONDecoder&) {
    if (json.isString()) {
        if (auto kind = transitionKindFromRaw(json.asString()))
            return *kind;
    }
    return invalidEnumValue("TransitionKind", json);
}

} // namespace rediv
