#include "timeline/background_removal.h"

#include "timeline/record_json.h"

namespace rediv {

std::string_view rawValue(BackgroundRemoval::Mode mode) {
    return mode == BackgroundRemoval::Mode::person ? "person" : "subject";
}

std::string_view rawValue(BackgroundRemoval::Fill fill) {
    switch (fill) {
    case BackgroundRemoval::Fill::none: return "none";
    case BackgroundRemoval::Fill::color: return "color";
    case BackgroundRemoval::Fill::blur: return "blur";
    }
    return "none";
}

std::string_view label(BackgroundRemoval::Mode mode) {
    return mode == BackgroundRemoval::Mode::person ? "คนเท่านั้น (ผมละเอียดกว่า)" : "คน + ของในมือ";
}

std::string_view label(BackgroundRemoval::Fill fill) {
    switch (fill) {
    case BackgroundRemoval::Fill::none: return "โปร่ง (เห็นชั้นล่าง)";
    case BackgroundRemoval::Fill::color: return "สีพื้น";
    case BackgroundRemoval::Fill::blur: return "เบลอภาพเดิม";
    }
    return "โปร่ง (เห็นชั้นล่าง)";
}

Result<BackgroundRemoval> JSONCoding<BackgroundRemoval>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isObject())
        return typeMismatch("BackgroundRemoval", json);
    BackgroundRemoval removal;
    (void)readEnumeration(json, "mode", removal.mode);
    (void)readEnumeration(json, "fill", removal.fill);
    (void)readText(json, "colorHex", removal.colorHex);
    return removal;
}

JSONValue JSONCoding<BackgroundRemoval>::encode(const BackgroundRemoval& removal) {
    JSONValue::Object object;
    object["mode"] = rawValue(removal.mode);
    object["fill"] = rawValue(removal.fill);
    object["colorHex"] = removal.colorHex;
    return object;
}

} // namespace rediv
