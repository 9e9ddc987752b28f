#include "design/motion_sticker.h"

#include "base/hash_mix.h"
#include "base/saturating.h"

#include <algorithm>
#include <cmath>

namespace rediv {

const std::string_view MotionSticker::aiRule =
    "สติกเกอร์ขยับ (add_sticker ใส่รหัส anim:…): เลือกตัวที่ตรงกับคำพูด/ภาพช่วงนั้นจริง · "
    "ถ้าสติกเกอร์มีตัวหนังสือ ข้อความต้องตรงกับที่พูดหรือเป็นจริง (ห้ามใส่ ลด 50% / ของแท้ / 5 ดาว / ราคา "
    "ถ้าคลิปไม่ได้บอก) · ของเทศกาลใช้เฉพาะคลิปที่พูดถึงเทศกาลนั้น · ไม่เกิน 1 ชิ้นต่อ 3–4 วิ ยาว 1.5–3 วิ · "
    "อย่าวางทับหน้าคนหรือซับ · ไม่ใส่ x/y ก็ได้ แอปวางตามตำแหน่งแนะนำของแต่ละชิ้น";

std::int64_t MotionSticker::frameCount() const {
    return std::max<std::int64_t>(2, saturatingRound<std::int64_t>(loop * fps));
}

double MotionSticker::phase(double seconds) const {
    const double q = std::max(seconds, 0.0) / loop;
    const double remainder = std::fmod(q, 1.0);
    return std::isfinite(remainder) ? remainder : 0.0;
}

std::int64_t MotionSticker::frameIndex(double seconds) const {
    const std::int64_t count = frameCount();
    const std::int64_t index =
        saturatingCast<std::int64_t>(std::floor(phase(seconds) * static_cast<double>(count)));
    return std::clamp<std::int64_t>(index, 0, count - 1);
}

double MotionSticker::defaultWidthPct(double canvasWidth, double canvasHeight) const {
    const double ratio = aspect();
    const bool usable =
        std::isfinite(canvasWidth) && std::isfinite(canvasHeight) && canvasWidth > 0 && canvasHeight > 0;
    if (!usable)
        return std::min(ratio * 0.24, 0.9);
    const double width = ratio * (0.24 * std::min(canvasWidth, canvasHeight)) / canvasWidth;
    return std::min(std::max(width, 0.06), 0.9);
}

std::string_view MotionSticker::label(Spot spot) {
    switch (spot) {
    case Spot::top:
        return "บนจอ";
    case Spot::corner:
        return "มุมบน";
    case Spot::side:
        return "ข้างคน";
    case Spot::center:
        return "กลางจอ";
    case Spot::bottom:
        return "เหนือซับ";
    case Spot::point:
        return "ข้างของที่พูดถึง";
    }
    return "";
}

MotionSticker::Point MotionSticker::xy(Spot spot) {
    switch (spot) {
    case Spot::top:
        return {0.5, 0.2};
    case Spot::corner:
        return {0.76, 0.17};
    case Spot::side:
        return {0.74, 0.4};
    case Spot::center:
        return {0.5, 0.42};
    case Spot::bottom:
        return {0.5, 0.64};
    case Spot::point:
        return {0.66, 0.52};
    }
    return {0.5, 0.42};
}

MotionSticker::Point MotionSticker::centerFromBottom(Spot spot) {
    const Point point = xy(spot);
    return {point.x, 1 - point.y};
}

std::string_view MotionSticker::label(Season season) {
    switch (season) {
    case Season::xmas:
        return "คริสต์มาส (ธ.ค.)";
    case Season::newyear:
        return "ปีใหม่ (ปลาย ธ.ค.–ม.ค.)";
    case Season::cny:
        return "ตรุษจีน";
    case Season::songkran:
        return "สงกรานต์ (เม.ย.)";
    case Season::krathong:
        return "ลอยกระทง (พ.ย.)";
    case Season::valentine:
        return "วาเลนไทน์ (ก.พ.)";
    case Season::halloween:
        return "ฮาโลวีน (ต.ค.)";
    }
    return "";
}

std::string MotionSticker::aiLine() const {
    std::string line = id() + "=" + name + ": " + when + " · " + std::string(label(spot));
    if (season)
        line += " · เฉพาะ" + std::string(label(*season));
    return line;
}

std::string_view rawValue(MotionSticker::Move move) {
    using E = MotionSticker::Move;
    switch (move) {
    case E::none:
        return "none";
    case E::bounce:
        return "bounce";
    case E::wiggle:
        return "wiggle";
    case E::swing:
        return "swing";
    case E::pulse:
        return "pulse";
    case E::heartbeat:
        return "heartbeat";
    case E::spin:
        return "spin";
    case E::shake:
        return "shake";
    case E::floating:
        return "float";
    case E::hop:
        return "hop";
    case E::peek:
        return "peek";
    case E::pop:
        return "pop";
    case E::slam:
        return "slam";
    case E::roll:
        return "roll";
    case E::sway:
        return "sway";
    }
    return "";
}

std::string_view rawValue(MotionSticker::FX fx) {
    using E = MotionSticker::FX;
    switch (fx) {
    case E::hearts:
        return "hearts";
    case E::orbitHearts:
        return "orbitHearts";
    case E::sparkles:
        return "sparkles";
    case E::stars:
        return "stars";
    case E::zzz:
        return "zzz";
    case E::steam:
        return "steam";
    case E::rays:
        return "rays";
    case E::confetti:
        return "confetti";
    case E::fireworks:
        return "fireworks";
    case E::snow:
        return "snow";
    case E::flame:
        return "flame";
    case E::speedLines:
        return "speedLines";
    case E::coins:
        return "coins";
    case E::drops:
        return "drops";
    case E::waves:
        return "waves";
    case E::flash:
        return "flash";
    case E::blush:
        return "blush";
    case E::paws:
        return "paws";
    case E::notes:
        return "notes";
    case E::shine:
        return "shine";
    case E::glow:
        return "glow";
    case E::ring:
        return "ring";
    }
    return "";
}

std::string_view rawValue(MotionSticker::Spot spot) {
    using E = MotionSticker::Spot;
    switch (spot) {
    case E::top:
        return "top";
    case E::corner:
        return "corner";
    case E::side:
        return "side";
    case E::center:
        return "center";
    case E::bottom:
        return "bottom";
    case E::point:
        return "point";
    }
    return "";
}

std::string_view rawValue(MotionSticker::Season season) {
    using E = MotionSticker::Season;
    switch (season) {
    case E::xmas:
        return "xmas";
    case E::newyear:
        return "newyear";
    case E::cny:
        return "cny";
    case E::songkran:
        return "songkran";
    case E::krathong:
        return "krathong";
    case E::valentine:
        return "valentine";
    case E::halloween:
        return "halloween";
    }
    return "";
}

} // namespace rediv

std::size_t std::hash<rediv::MotionSticker>::operator()(const rediv::MotionSticker& sticker) const noexcept {
    using rediv::hashMix;
    using rediv::hashText;
    std::size_t seed = 0;
    hashMix(seed, hashText(sticker.slug));
    hashMix(seed, hashText(sticker.name));
    hashMix(seed, hashText(sticker.group));
    hashMix(seed, rediv::StickerArt::hash(sticker.art));
    hashMix(seed, hashText(rawValue(sticker.move)));
    hashMix(seed, sticker.fx.size());
    for (rediv::MotionSticker::FX effect : sticker.fx)
        hashMix(seed, hashText(rawValue(effect)));
    hashMix(seed, rediv::hashNumber(sticker.loop));
    hashMix(seed, hashText(sticker.when));
    hashMix(seed, hashText(rawValue(sticker.spot)));
    hashMix(seed, sticker.season.has_value());
    if (sticker.season)
        hashMix(seed, hashText(rawValue(*sticker.season)));
    return seed;
}
