#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_coding.h"
#include "base/uuid.h"

namespace rediv {

// The five animated picture properties of a segment (and of overlay items).
enum class KeyframeProperty { scale, offsetX, offsetY, rotation, opacity };

inline constexpr std::array<KeyframeProperty, 5> kAllKeyframeProperties = {
    KeyframeProperty::scale, KeyframeProperty::offsetX, KeyframeProperty::offsetY, KeyframeProperty::rotation,
    KeyframeProperty::opacity};

std::string_view rawValue(KeyframeProperty property);
std::optional<KeyframeProperty> keyframePropertyFromRaw(std::string_view raw);

// The curve from one keyframe to the next keyframe of the same property.
enum class KeyframeEasing { linear, easeIn, easeOut, easeInOut };

inline constexpr std::array<KeyframeEasing, 4> kAllKeyframeEasings = {KeyframeEasing::linear, KeyframeEasing::easeIn,
                                                                      KeyframeEasing::easeOut,
                                                                      KeyframeEasing::easeInOut};

std::string_view rawValue(KeyframeEasing easing);
std::optional<KeyframeEasing> keyframeEasingFromRaw(std::string_view raw);
// The Thai display name ("เส้นตรง", …).
std::string_view label(KeyframeEasing easing);
// Eased progress in 0…1; x is clamped to 0…1 first and NaN counts as 0.
double apply(KeyframeEasing easing, double x);

// One keyframe: a property's value at a clip time (seconds from the owner's start).
struct Keyframe {
    UUID id = UUID::random();
    KeyframeProperty property = KeyframeProperty::scale;
    double time = 0;
    double value = 0;
    KeyframeEasing easing = KeyframeEasing::linear;

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

template <> struct JSONCoding<KeyframeProperty> {
    static std::string typeName() { return "KeyframeProperty"; }
    static Result<KeyframeProperty> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(KeyframeProperty value) { return rawValue(value); }
    static void write(JSONTextWriter& out, KeyframeProperty value) { out.string(rawValue(value)); }
    static std::string describe(KeyframeProperty value) { return std::string(rawValue(value)); }
};

template <> struct JSONCoding<KeyframeEasing> {
    static std::string typeName() { return "KeyframeEasing"; }
    static Result<KeyframeEasing> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(KeyframeEasing value) { return rawValue(value); }
    static void write(JSONTextWriter& out, KeyframeEasing value) { out.string(rawValue(value)); }
    static std::string describe(KeyframeEasing value) { return std::string(rawValue(value)); }
};

// "property" is required; a missing id is a fresh one; missing times and
// values are 0; any wrongly typed key makes the keyframe unreadable.
template <> struct JSONCoding<Keyframe> {
    static std::string typeName() { return "Keyframe"; }
    static Result<Keyframe> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const Keyframe& keyframe);
    static void write(JSONTextWriter& out, const Keyframe& keyframe);
};

// The failure of reading a raw value that names no case of an enumeration.
Error invalidEnumValue(std::string_view typeName, const JSONValue& json);

} // namespace rediv
