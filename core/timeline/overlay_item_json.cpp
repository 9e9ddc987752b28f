#include "timeline/overlay_item.h"

#include <cmath>

#include "timeline/record_json.h"

namespace rediv {

namespace {

Error failedKey(std::string_view key) {
    return Error::invalidInput("OverlayItem: unreadable \"" + std::string(key) + "\"");
}

// A key whose bad value fails the item; a missing one keeps the default.
template <typename T, typename Reader> Result<void> required(Reader read, const JSONValue& json,
                                                             std::string_view key, T& field) {
    if (read(json, key, field) == MemberRead::Bad)
        return failedKey(key);
    return {};
}

// A key whose bad value gives none.
template <typename T>
std::optional<T> optionalValue(const JSONValue& json, std::string_view key, const JSONDecoder& decoder) {
    const JSONValue* value = presentMember(json, key);
    if (value == nullptr)
        return std::nullopt;
    Result<T> read = JSONCoding<T>::decode(*value, decoder);
    if (!read)
        return std::nullopt;
    return std::move(*read);
}

// Repairs of the optional flags: some store only true, one only false.
std::optional<bool> onlyTrue(std::optional<bool> flag) { return flag == true ? flag : std::nullopt; }
std::optional<bool> onlyFalse(std::optional<bool> flag) { return flag == false ? flag : std::nullopt; }

std::optional<double> repairedSpacing(std::optional<double> value) {
    if (!value || !std::isfinite(*value) || std::fabs(*value) < 0.001)
        return std::nullopt;
    return value;
}

std::optional<double> repairedGrowScale(std::optional<double> value) {
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    const double clamped = std::clamp(*value, 1.1, 1.5);
    if (std::fabs(clamped - 1.25) < 0.001)
        return std::nullopt;
    return clamped;
}

std::optional<std::vector<Keyframe>> repairedKeyframes(std::optional<std::vector<Keyframe>> keyframes) {
    if (!keyframes)
        return std::nullopt;
    std::erase_if(*keyframes, [](const Keyframe& k) {
        return !std::isfinite(k.time) || k.time < 0 || !std::isfinite(k.value);
    });
    if (keyframes->empty())
        return std::nullopt;
    return keyframes;
}

Result<void> readCore(const JSONValue& json, OverlayItem& item, const JSONDecoder& decoder) {
    auto num = [](const JSONValue& j, std::string_view k, double& out) { return readNumber(j, k, out); };
    auto str = [](const JSONValue& j, std::string_view k, std::string& out) { return readText(j, k, out); };
    auto flag = [](const JSONValue& j, std::string_view k, bool& out) { return readBoolean(j, k, out); };

    if (readUUID(json, "id", item.id) == MemberRead::Bad)
        return failedKey("id");
    if (readEnumeration(json, "kind", item.kind) == MemberRead::Bad)
        return failedKey("kind");
    std::string imageURL;
    switch (readURL(json, "imageURL", imageURL)) {
    case MemberRead::Ok: item.imageURL = imageURL; break;
    case MemberRead::Bad: return failedKey("imageURL");
    case MemberRead::Missing: break;
    }
    for (auto [key, field] : {std::pair<std::string_view, std::string*>{"label", &item.label},
                              {"text", &item.text},
                              {"fontName", &item.fontName}}) {
        if (Result<void> r = required(str, json, key, *field); !r)
            return r;
    }
    if (Result<void> r = required(num, json, "fontSizePct", item.fontSizePct); !r)
        return r;
    if (Result<void> r = required(str, json, "fillColorHex", item.fillColorHex); !r)
        return r;
    if (Result<void> r = required(str, json, "outlineColorHex", item.outlineColorHex); !r)
        return r;
    if (Result<void> r = required(num, json, "outlineWidthPct", item.outlineWidthPct); !r)
        return r;
    if (Result<void> r = required(flag, json, "hasShadow", item.hasShadow); !r)
        return r;
    (void)readEnumeration(json, "titleStyle", item.titleStyle);
    if (Result<void> r = required(str, json, "accentColorHex", item.accentColorHex); !r)
        return r;
    for (auto [key, field] : {std::pair<std::string_view, double*>{"start", &item.start},
                              {"duration", &item.duration},
                              {"centerX", &item.centerX},
                              {"centerY", &item.centerY},
                              {"widthPct", &item.widthPct},
                              {"opacity", &item.opacity},
                              {"fadeSeconds", &item.fadeSeconds}}) {
        if (Result<void> r = required(num, json, key, *field); !r)
            return r;
    }
    if (Result<void> r = required(flag, json, "linkedToMain", item.linkedToMain); !r)
        return r;
    if (const JSONValue* cutAway = presentMember(json, "cutAway")) {
        Result<OverlayCutAway> read = JSONCoding<OverlayCutAway>::decode(*cutAway, decoder);
        if (!read)
            return failedKey("cutAway");
        item.cutAway = std::move(*read);
    }
    (void)readEnumeration(json, "inMotion", item.inMotion);
    (void)readEnumeration(json, "outMotion", item.outMotion);
    (void)readEnumeration(json, "emphasis", item.emphasis);
    if (Result<void> r = required(num, json, "motionSeconds", item.motionSeconds); !r)
        return r;
    (void)readEnumeration(json, "pieceUnit", item.pieceUnit);
    if (Result<void> r = required(num, json, "pieceGapSeconds", item.pieceGapSeconds); !r)
        return r;
    return required(str, json, "highlightColorHex", item.highlightColorHex);
}

void readLooks(const JSONValue& json, OverlayItem& item, const JSONDecoder& decoder) {
    item.wordTimes = optionalValue<std::vector<OverlayWordTime>>(json, "wordTimes", decoder);
    item.cutout = optionalValue<OverlayCutout>(json, "cutout", decoder);
    item.layer = optionalValue<std::int64_t>(json, "layer", decoder);
    if (item.layer && *item.layer < 0)
        item.layer.reset();
    if (std::optional<double> rotation = optionalValue<double>(json, "rotation", decoder))
        item.rotation = OverlayItem::normalRotation(*rotation);
    item.trackID = optionalValue<UUID>(json, "trackID", decoder);
    item.letterSpacing = repairedSpacing(optionalValue<double>(json, "letterSpacing", decoder));
    item.lineGap = repairedSpacing(optionalValue<double>(json, "lineGap", decoder));
    item.secondaryText = optionalValue<std::string>(json, "secondaryText", decoder);
    item.secondaryFontName = optionalValue<std::string>(json, "secondaryFontName", decoder);
    item.wordColors = optionalValue<std::vector<OverlayWordColor>>(json, "wordColors", decoder);
    item.wordGrowScale = repairedGrowScale(optionalValue<double>(json, "wordGrowScale", decoder));
    item.wordGrowRecolor = onlyFalse(optionalValue<bool>(json, "wordGrowRecolor", decoder));
    item.userColours = onlyTrue(optionalValue<bool>(json, "userColours", decoder));
    item.userFont = onlyTrue(optionalValue<bool>(json, "userFont", decoder));
    item.insertFrame = optionalValue<InsertFrame>(json, "insertFrame", decoder);
    item.hardStart = onlyTrue(optionalValue<bool>(json, "hardStart", decoder));
    item.hardEnd = onlyTrue(optionalValue<bool>(json, "hardEnd", decoder));
    item.keyframes = repairedKeyframes(optionalValue<std::vector<Keyframe>>(json, "keyframes", decoder));
    if (item.kind == OverlayKind::image) {
        std::optional<std::string> sticker = optionalValue<std::string>(json, "motionSticker", decoder);
        if (sticker && sticker->starts_with("anim:"))
            item.motionSticker = std::move(sticker);
    }
}

} // namespace

Result<OverlayItem> JSONCoding<OverlayItem>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("OverlayItem", json);
    OverlayItem item;
    if (Result<void> core = readCore(json, item, decoder); !core)
        return core.error();
    readLooks(json, item, decoder);
    return item;
}

JSONValue JSONCoding<OverlayItem>::encode(const OverlayItem& item) {
    JSONValue::Object o;
    encodeField(o, "id", item.id);
    o["kind"] = rawValue(item.kind);
    encodeFieldIfPresent(o, "imageURL", item.imageURL);
    o["label"] = item.label;
    o["text"] = item.text;
    o["fontName"] = item.fontName;
    o["fontSizePct"] = item.fontSizePct;
    o["fillColorHex"] = item.fillColorHex;
    o["outlineColorHex"] = item.outlineColorHex;
    o["outlineWidthPct"] = item.outlineWidthPct;
    o["hasShadow"] = item.hasShadow;
    o["titleStyle"] = rawValue(item.titleStyle);
    o["accentColorHex"] = item.accentColorHex;
    o["start"] = item.start;
    o["duration"] = item.duration;
    o["centerX"] = item.centerX;
    o["centerY"] = item.centerY;
    o["widthPct"] = item.widthPct;
    o["opacity"] = item.opacity;
    o["fadeSeconds"] = item.fadeSeconds;
    o["linkedToMain"] = item.linkedToMain;
    encodeFieldIfPresent(o, "cutAway", item.cutAway);
    o["inMotion"] = rawValue(item.inMotion);
    o["outMotion"] = rawValue(item.outMotion);
    o["emphasis"] = rawValue(item.emphasis);
    o["motionSeconds"] = item.motionSeconds;
    o["pieceUnit"] = rawValue(item.pieceUnit);
    o["pieceGapSeconds"] = item.pieceGapSeconds;
    o["highlightColorHex"] = item.highlightColorHex;
    encodeFieldIfPresent(o, "wordTimes", item.wordTimes);
    encodeFieldIfPresent(o, "cutout", item.cutout);
    encodeFieldIfPresent(o, "layer", item.layer);
    encodeFieldIfPresent(o, "rotation", item.rotation);
    encodeFieldIfPresent(o, "trackID", item.trackID);
    encodeFieldIfPresent(o, "letterSpacing", item.letterSpacing);
    encodeFieldIfPresent(o, "lineGap", item.lineGap);
    encodeFieldIfPresent(o, "secondaryText", item.secondaryText);
    encodeFieldIfPresent(o, "secondaryFontName", item.secondaryFontName);
    encodeFieldIfPresent(o, "wordColors", item.wordColors);
    encodeFieldIfPresent(o, "insertFrame", item.insertFrame);
    encodeFieldIfPresent(o, "wordGrowScale", item.wordGrowScale);
    encodeFieldIfPresent(o, "wordGrowRecolor", item.wordGrowRecolor);
    encodeFieldIfPresent(o, "userColours", item.userColours);
    encodeFieldIfPresent(o, "userFont", item.userFont);
    encodeFieldIfPresent(o, "hardStart", item.hardStart);
    encodeFieldIfPresent(o, "hardEnd", item.hardEnd);
    encodeFieldIfPresent(o, "keyframes", item.keyframes);
    encodeFieldIfPresent(o, "motionSticker", item.motionSticker);
    return o;
}

} // namespace rediv
