#include "project/rediv_mode.h"

namespace rediv {

std::string_view redivModeID(RedivMode mode) {
    switch (mode) {
    case RedivMode::aiFull: return "aiFull";
    case RedivMode::aiMulti: return "aiMulti";
    case RedivMode::manual: return "manual";
    }
    return "aiFull";
}

std::optional<RedivMode> redivModeFromID(std::string_view id) {
    for (RedivMode mode : allRedivModes) {
        if (redivModeID(mode) == id)
            return mode;
    }
    return std::nullopt;
}

std::string_view redivModeTitle(RedivMode mode) {
    switch (mode) {
    case RedivMode::aiFull: return "AI ตัดให้ทั้งคลิป";
    case RedivMode::aiMulti: return "AI แตกเป็นหลายคลิป";
    case RedivMode::manual: return "ตัดเอง";
    }
    return "";
}

std::string_view redivModeDetail(RedivMode mode) {
    switch (mode) {
    case RedivMode::aiFull: return "วิเคราะห์เร็ว วางแผน ตัดจริง แล้วเปิดผลเป็นเลเยอร์ให้แก้ต่อบนไทม์ไลน์";
    case RedivMode::aiMulti: return "ฟุตเทจชุดเดียว ได้หลายคลิปคนละ hook คนละประเด็น ส่งออกทีละตัว";
    case RedivMode::manual: return "เปิดไทม์ไลน์ทันที ลาก ตัด ซ้อนภาพ ใส่ซับเอง ให้ AI ช่วยทีละเฟสได้";
    }
    return "";
}

std::string_view redivModeSymbol(RedivMode mode) {
    switch (mode) {
    case RedivMode::aiFull: return "wand.and.stars";
    case RedivMode::aiMulti: return "square.stack.3d.up";
    case RedivMode::manual: return "slider.horizontal.below.rectangle";
    }
    return "";
}

Result<RedivMode> JSONCoding<RedivMode>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isString())
        return typeMismatch("RedivMode", json);
    std::optional<RedivMode> mode = redivModeFromID(json.asString());
    if (!mode)
        return Error::invalidInput("unknown RedivMode '" + json.asString() + "'");
    return *mode;
}

} // namespace rediv
