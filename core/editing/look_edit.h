#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/json_coding.h"
#include "base/url.h"
#include "base/uuid.h"
#include "editing/case_union_json.h"
#include "layers/layer_item.h"
#include "picture/shot_zoom.h"
#include "timeline/background_removal.h"
#include "timeline/keyframe.h"
#include "timeline/overlay_cutout.h"
#include "timeline/overlay_enums.h"

namespace rediv {

// The item a look change acts on: an overlay item or a segment.
struct LookTarget {
    enum class Kind { overlay, segment };
    Kind kind = Kind::overlay;
    UUID id;

    static LookTarget overlay(UUID id) { return {Kind::overlay, id}; }
    static LookTarget segment(UUID id) { return {Kind::segment, id}; }
    bool isOverlay() const { return kind == Kind::overlay; }
    bool isSegment() const { return kind == Kind::segment; }
    // The reference row locks are looked up through.
    LayerItemRef ref() const { return isOverlay() ? LayerItemRef::overlay(id) : LayerItemRef::segment(id); }

    friend bool operator==(const LookTarget&, const LookTarget&) = default;
};

// A requested text look for titles and captions; an absent field leaves the
// item as it is. Values are in the units of the item fields they set.
struct TextLook {
    struct WordColour {
        std::string word;
        std::string hex; // empty: the word goes back to the item's own colour
        template <typename F> static void fields(F&& f) {
            f("word", &WordColour::word);
            f("hex", &WordColour::hex);
        }
        friend bool operator==(const WordColour&, const WordColour&) = default;
    };

    std::optional<TitleStyle> style;
    std::optional<std::string> captionLook;
    std::optional<std::string> fontName;
    std::optional<double> sizePct;
    std::optional<std::string> fill;
    std::optional<std::string> outline;
    std::optional<double> outlineWidth;
    std::optional<std::string> accent;
    std::optional<std::string> highlight;
    std::optional<bool> shadow;
    std::optional<double> letterSpacing;
    std::optional<double> lineGap;
    std::optional<double> wrapWidth;
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> rotation;
    std::optional<double> opacity;
    std::optional<double> motionSeconds;
    std::optional<std::string> strip; // empty removes a box strip
    std::optional<OverlayEmphasis> emphasis;
    std::optional<double> growScale;
    std::optional<std::vector<WordColour>> wordColors;

    bool isEmpty() const { return *this == TextLook{}; }

    template <typename F> static void fields(F&& f) {
        f("style", &TextLook::style);
        f("captionLook", &TextLook::captionLook);
        f("fontName", &TextLook::fontName);
        f("sizePct", &TextLook::sizePct);
        f("fill", &TextLook::fill);
        f("outline", &TextLook::outline);
        f("outlineWidth", &TextLook::outlineWidth);
        f("accent", &TextLook::accent);
        f("highlight", &TextLook::highlight);
        f("shadow", &TextLook::shadow);
        f("letterSpacing", &TextLook::letterSpacing);
        f("lineGap", &TextLook::lineGap);
        f("wrapWidth", &TextLook::wrapWidth);
        f("x", &TextLook::x);
        f("y", &TextLook::y);
        f("rotation", &TextLook::rotation);
        f("opacity", &TextLook::opacity);
        f("motionSeconds", &TextLook::motionSeconds);
        f("strip", &TextLook::strip);
        f("emphasis", &TextLook::emphasis);
        f("growScale", &TextLook::growScale);
        f("wordColors", &TextLook::wordColors);
    }
    friend bool operator==(const TextLook&, const TextLook&) = default;
};

// A requested size, position, rotation and opacity. `scale` is the width of
// a picture overlay, the font size of a text overlay and the scale factor of
// a segment; `x`/`y` the centre of an overlay or the offset of a segment;
// `at` the timeline time keyed properties get their key at (absent: the
// target's own start).
struct TransformLook {
    std::optional<double> scale;
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> rotation;
    std::optional<double> opacity;
    std::optional<double> at;

    template <typename F> static void fields(F&& f) {
        f("scale", &TransformLook::scale);
        f("x", &TransformLook::x);
        f("y", &TransformLook::y);
        f("rotation", &TransformLook::rotation);
        f("opacity", &TransformLook::opacity);
        f("at", &TransformLook::at);
    }
    friend bool operator==(const TransformLook&, const TransformLook&) = default;
};

// One requested key: seconds from the item's start, a value in the property's unit.
struct KeyPoint {
    double time = 0;
    double value = 0;
    KeyframeEasing easing = KeyframeEasing::linear;

    template <typename F> static void fields(F&& f) {
        f("time", &KeyPoint::time);
        f("value", &KeyPoint::value);
        f("easing", &KeyPoint::easing);
    }
    friend bool operator==(const KeyPoint&, const KeyPoint&) = default;
};

// The background removal of a segment or the cut-out of an overlay picture.
struct CutoutLook {
    std::optional<BackgroundRemoval> removal;
    std::optional<OverlayCutout> picture;

    template <typename F> static void fields(F&& f) {
        f("removal", &CutoutLook::removal);
        f("picture", &CutoutLook::picture);
    }
    friend bool operator==(const CutoutLook&, const CutoutLook&) = default;
};

namespace LookChanges {

// Restyles the listed overlay items, or every caption with `allCaptions`.
struct Text {
    std::vector<UUID> items;
    bool allCaptions = false;
    TextLook look;
    static constexpr std::string_view caseName = "text";
    template <typename F> static void fields(F&& f) {
        f("items", &Text::items);
        f("allCaptions", &Text::allCaptions);
        f("look", &Text::look);
    }
    friend bool operator==(const Text&, const Text&) = default;
};

struct Transform {
    LookTarget target;
    TransformLook look;
    static constexpr std::string_view caseName = "transform";
    template <typename F> static void fields(F&& f) {
        f("target", &Transform::target);
        f("look", &Transform::look);
    }
    friend bool operator==(const Transform&, const Transform&) = default;
};

struct Zoom {
    UUID shot;
    ShotZoom::Move move = ShotZoom::Move::push;
    ShotZoom::Strength strength = ShotZoom::Strength::medium;
    static constexpr std::string_view caseName = "zoom";
    template <typename F> static void fields(F&& f) {
        f("shot", &Zoom::shot);
        f("move", &Zoom::move);
        f("strength", &Zoom::strength);
    }
    friend bool operator==(const Zoom&, const Zoom&) = default;
};

// Replaces the keys of one property with `points`; an empty list, or no
// property, removes keys. `clear` only records that a removal was asked for.
struct Keys {
    LookTarget target;
    std::optional<KeyframeProperty> property;
    std::vector<KeyPoint> points;
    bool clear = false;
    static constexpr std::string_view caseName = "keys";
    template <typename F> static void fields(F&& f) {
        f("target", &Keys::target);
        f("property", &Keys::property);
        f("points", &Keys::points);
        f("clear", &Keys::clear);
    }
    friend bool operator==(const Keys&, const Keys&) = default;
};

struct Cutout {
    LookTarget target;
    bool on = true;
    CutoutLook look;
    static constexpr std::string_view caseName = "cutout";
    template <typename F> static void fields(F&& f) {
        f("target", &Cutout::target);
        f("on", &Cutout::on);
        f("look", &Cutout::look);
    }
    friend bool operator==(const Cutout&, const Cutout&) = default;
};

// A new sticker: an emoji, an animated sticker ("anim:" + slug) or a picture file.
struct Sticker {
    double at = 0;
    std::optional<std::string> emoji;
    std::optional<URL> url;
    double duration = 0;
    std::optional<double> size;
    std::optional<double> x;
    std::optional<double> y;
    static constexpr std::string_view caseName = "sticker";
    template <typename F> static void fields(F&& f) {
        f("at", &Sticker::at);
        f("emoji", &Sticker::emoji);
        f("url", &Sticker::url);
        f("duration", &Sticker::duration);
        f("size", &Sticker::size);
        f("x", &Sticker::x);
        f("y", &Sticker::y);
    }
    friend bool operator==(const Sticker&, const Sticker&) = default;
};

} // namespace LookChanges

// One requested change of how timeline items look: the payload of a pending
// edit of kind "look". `at` is the timeline time it was asked for (usually
// the playhead); absent means the target's own start.
struct LookEdit {
    using Text = LookChanges::Text;
    using Transform = LookChanges::Transform;
    using Zoom = LookChanges::Zoom;
    using Keys = LookChanges::Keys;
    using Cutout = LookChanges::Cutout;
    using Sticker = LookChanges::Sticker;
    using Change = std::variant<Text, Transform, Zoom, Keys, Cutout, Sticker>;

    Change change;
    std::optional<double> at;

    // The label and counting word of the change for summaries ("ลุคซับ", "รายการ").
    std::pair<std::string, std::string> countLabel() const;
    // The icon name shown beside the change.
    std::string_view symbol() const;
    // The edit moved onto an edited timeline: `point` maps an old time to the
    // new one, or gives nothing when that moment is gone. None when a
    // sticker's moment is gone; other changes keep an unmapped time.
    std::optional<LookEdit> rebased(const std::function<std::optional<double>(double)>& point) const;

    friend bool operator==(const LookEdit&, const LookEdit&) = default;
};

// Records: an object of the field names; absent optionals left out, null or
// missing reads as absent; a wrong type, a missing required key or an unknown
// case name fails the whole value.
template <> struct JSONCoding<ShotZoom::Move> {
    static std::string typeName() { return "Move"; }
    static Result<ShotZoom::Move> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(ShotZoom::Move move) { return ShotZoom::rawValue(move); }
    static std::string describe(ShotZoom::Move move) { return std::string(ShotZoom::rawValue(move)); }
};
template <> struct JSONCoding<ShotZoom::Strength> {
    static std::string typeName() { return "Strength"; }
    static Result<ShotZoom::Strength> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(ShotZoom::Strength strength) { return ShotZoom::rawValue(strength); }
    static std::string describe(ShotZoom::Strength strength) { return std::string(ShotZoom::rawValue(strength)); }
};
template <> struct JSONCoding<LookTarget> {
    static std::string typeName() { return "LookTarget"; }
    static Result<LookTarget> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const LookTarget& target);
};
template <> struct JSONCoding<TextLook::WordColour> {
    static std::string typeName() { return "WordColour"; }
    static Result<TextLook::WordColour> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const TextLook::WordColour& colour);
};
template <> struct JSONCoding<TextLook> {
    static std::string typeName() { return "TextLook"; }
    static Result<TextLook> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const TextLook& look);
};
template <> struct JSONCoding<TransformLook> {
    static std::string typeName() { return "TransformLook"; }
    static Result<TransformLook> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const TransformLook& look);
};
template <> struct JSONCoding<KeyPoint> {
    static std::string typeName() { return "KeyPoint"; }
    static Result<KeyPoint> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const KeyPoint& point);
};
template <> struct JSONCoding<CutoutLook> {
    static std::string typeName() { return "CutoutLook"; }
    static Result<CutoutLook> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const CutoutLook& look);
};
template <> struct JSONCoding<LookEdit> {
    static std::string typeName() { return "LookEdit"; }
    static Result<LookEdit> decode(const JSONValue& json, const JSONDecoder& decoder);
    static JSONValue encode(const LookEdit& edit);
};

} // namespace rediv
