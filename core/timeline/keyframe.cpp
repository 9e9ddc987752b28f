#include "timeline/keyframe.h"

#include <algorithm>
#include <cmath>

namespace rediv {

namespace {

constexpr std::array<std::string_view, 5> kPropertyRaw = {"scale", "offsetX", "offsetY", "rotation", "opacity"};
constexpr std::array<std::string_view, 4> kEasingRaw = {"linear", "easeIn", "easeOut", "easeInOut"};
constexpr std::array<std::string_view, 4> kEasingLabel = {"เส้นตรง", "ช้า → เร็ว", "เร็ว → ช้า", "นุ่มสองด้าน"};

} // namespace

std::string_view rawValue(KeyframeProperty property) { return kPropertyRaw[static_cast<std::size_t>(property)]; }

std::optional<KeyframeProperty> keyframePropertyFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < kPropertyRaw.size(); ++i) {
        if (kPropertyRaw[i] == raw)
            return kAllKeyframeProperties[i];
    }
    return std::nullopt;
}

std::string_view rawValue(KeyframeEasing easing) { return kEasingRaw[static_cast<std::size_t>(easing)]; }

std::optional<KeyframeEasing> keyframeEasingFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < kEasingRaw.size(); ++i) {
        if (kEasingRaw[i] == raw)
            return kAllKeyframeEasings[i];
    }
    return std::nullopt;
}

std::string_view label(KeyframeEasing easing) { return kEasingLabel[static_cast<std::size_t>(easing)]; }

double apply(KeyframeEasing easing, double x) {
    if (std::isnan(x))
        x = 0;
    x = std::clamp(x, 0.0, 1.0);
    switch (easing) {
    case KeyframeEasing::linear:
        return x;
    case KeyframeEasing::easeIn:
        return x * x * x;
    case KeyframeEasing::easeOut: {
        double r = 1 - x;
        return 1 - r * r * r;
    }
    case KeyframeEasing::easeInOut: {
        if (x < 0.5)
            return 4 * x * x * x;
        double r = 2 - 2 * x;
        return 1 - r * r * r / 2;
    }
    }
    return x;
}

Error invalidEnumValue(std::string_view typeName, const JSONValue& json) {
    if (!json.isString())
        return typeMismatch(typeName, json);
    return Error::invalidInput("Cannot initialize " + std::string(typeName) + " from invalid String value " +
                               json.asString());
}

Result<KeyframeProperty> JSONCoding<KeyframeProperty>::decode(const JSONValue& json, const JSONDecoder&) {
    if (json.isString()) {
        if (auto value = keyframePropertyFromRaw(json.asString()))
            return *value;
    }
    return invalidEnumValue("KeyframeProperty", json);
}

Result<KeyframeEasing> JSONCoding<KeyframeEasing>::decode(const JSONValue& json, const JSONDecoder&) {
    if (json.isString()) {
        if (auto value = keyframeEasingFromRaw(json.asString()))
            return *value;
    }
    return invalidEnumValue("KeyframeEasing", json);
}

Result<Keyframe> JSONCoding<Keyframe>::decode(const JSONValue& json, const JSONDecoder& decoder) {
    if (!json.isObject())
        return typeMismatch("Keyframe", json);
    Keyframe keyframe;
    auto id = decodeFieldIfPresent<UUID>(json, "id", decoder);
    if (!id)
        return id.error();
    if (*id)
        keyframe.id = **id;
    auto property = decodeField<KeyframeProperty>(json, "property", decoder);
    if (!property)
        return property.error();
    keyframe.property = *property;
    auto time = decodeFieldIfPresent<double>(json, "time", decoder);
    if (!time)
        return time.error();
    keyframe.time = time->value_or(0);
    auto value = decodeFieldIfPresent<double>(json, "value", decoder);
    if (!value)
        return value.error();
    keyframe.value = value->value_or(0);
    auto easing = decodeFieldIfPresent<KeyframeEasing>(json, "easing", decoder);
    if (!easing)
        return easing.error();
    keyframe.easing = easing->value_or(KeyframeEasing::linear);
    return keyframe;
}

namespace {

template <typename Fields> void keyframeFields(Fields& out, const Keyframe& keyframe) {
    out.field("easing", keyframe.easing); // in key byte order, as the segment's
    out.field("id", keyframe.id);
    out.field("property", keyframe.property);
    out.field("time", keyframe.time);
    out.field("value", keyframe.value);
}

} // namespace

JSONValue JSONCoding<Keyframe>::encode(const Keyframe& keyframe) {
    JSONObjectFields out;
    keyframeFields(out, keyframe);
    return std::move(out.object);
}

void JSONCoding<Keyframe>::write(JSONTextWriter& writer, const Keyframe& keyframe) {
    JSONTextFields out(writer);
    keyframeFields(out, keyframe);
    out.close();
}

} // namespace rediv
