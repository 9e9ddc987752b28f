#include <cmath>

#include "base/saturating.h"
#include "editing/edit_op_plan.h"
#include "editing/look_edit.h"
#include "editing/op_vocabulary.h"
#include "layers/layer_rows.h"
#include "looks/look_apply.h"
#include "looks/look_builders.h"
#include "looks/look_keys.h"
#include "looks/looks_text.h"
#include "looks/overlay_sizing.h"
#include "overlays/overlay_keys.h"
#include "timeline/timeline_document.h"

// The set_keyframes operation.

namespace rediv::EditOpApplier {
namespace {

constexpr std::string_view P = "ใส่คีย์เฟรมไม่ได้: ";

std::string_view propertyLabel(KeyframeProperty property) {
    switch (property) {
    case KeyframeProperty::scale:
        return "ขนาด";
    case KeyframeProperty::offsetX:
        return "ซ้าย-ขวา";
    case KeyframeProperty::offsetY:
        return "ขึ้น-ลง";
    case KeyframeProperty::rotation:
        return "หมุน";
    case KeyframeProperty::opacity:
        return "ความทึบ";
    }
    return "";
}

std::string wholeNumber(double value) { return std::to_string(saturatingRound<std::int64_t>(value)); }

// What a keyframe op may touch and the units of its values.
struct KeyedItem {
    LookTarget target;
    double duration = 0;
    std::set<KeyframeProperty> keyed;
    bool segment = false;
    bool main = false;
    OverlaySizing::ClosedRange rangeX;
    OverlaySizing::ClosedRange rangeY;
};

std::variant<KeyedItem, LayerOpRefusal> keyedItem(const TimelineDocument& doc, const LayerItemRef& ref,
                                                  const std::string& name, std::optional<KeyframeProperty> property) {
    if (ref.isEffect())
        return LayerOpRefusal{"ใส่คีย์เฟรมไม่ได้: เอฟเฟกต์ใส่คีย์เฟรมไม่ได้"};
    if (ref.isOverlay()) {
        for (const OverlayItem& item : doc.overlays) {
            if (item.id != ref.id)
                continue;
            if (item.kind == OverlayKind::caption)
                return LayerOpRefusal{
                    "ใส่คีย์เฟรมไม่ได้: ซับใส่คีย์เฟรมไม่ได้ — ใช้กับหัวข้อ สติกเกอร์ รูป ภาพแทรก หรือภาพหลัก"};
            if (item.kind == OverlayKind::text && item.titleStyle == TitleStyle::hookCard)
                return LayerOpRefusal{"ใส่คีย์เฟรมไม่ได้: การ์ดเต็มจอเคลื่อนที่ไม่ได้"};
            const PixelSize box =
                OverlaySizing::pictureBoxFraction(item, {doc.renderSize.width, doc.renderSize.height})
                    .value_or(PixelSize{0, 0});
            return KeyedItem{LookTarget::overlay(item.id),
                             item.duration,
                             OverlayKeys::keyedProperties(item),
                             false,
                             false,
                             OverlaySizing::sliderCentreRange(box.width),
                             OverlaySizing::sliderCentreRange(box.height)};
        }
        return LayerOpRefusal{"ใส่คีย์เฟรมไม่ได้: ไม่พบชิ้นนี้"};
    }
    const std::optional<SegmentLocation> at = doc.segment(ref.id);
    if (!at)
        return LayerOpRefusal{"ใส่คีย์เฟรมไม่ได้: ไม่พบชิ้นนี้"};
    const TrackKind kind = doc.tracks[at->trackIndex].kind;
    if (kind != TrackKind::primaryVideo && kind != TrackKind::overlayVideo)
        return LayerOpRefusal{"ใส่คีย์เฟรมไม่ได้: ใช้ได้กับภาพหลัก ภาพแทรก รูป และสติกเกอร์"};
    const TimelineSegment& segment = doc.tracks[at->trackIndex].segments[at->segmentIndex];
    if (segment.splitPrior)
        return LayerOpRefusal{std::string(P) + name + " อยู่ในแบ่งจอ — เลิกแบ่งจอก่อน"};
    const bool main = kind == TrackKind::primaryVideo;
    if (property == KeyframeProperty::opacity && main)
        return LayerOpRefusal{"ใส่คีย์เฟรมไม่ได้: ภาพหลักปรับความทึบไม่ได้ — ใช้กับภาพแทรก"};
    const double reach = main ? 0.5 : 0.6;
    return KeyedItem{LookTarget::segment(segment.id), segment.duration, segment.animatedProperties(), true, main,
                     {-reach, reach},                 {-reach, reach}};
}

double converted(const KeyedItem& item, KeyframeProperty property, double v) {
    const double f = v / 100;
    switch (property) {
    case KeyframeProperty::scale:
        return limitedTo(f, item.segment && !item.main ? 0.1 : 0.2, 4);
    case KeyframeProperty::offsetX:
        return limitedTo(f, item.rangeX.low, item.rangeX.high);
    case KeyframeProperty::offsetY:
        return limitedTo(f, item.rangeY.low, item.rangeY.high);
    case KeyframeProperty::rotation:
        return limitedTo(v, -180, 180);
    case KeyframeProperty::opacity: {
        const bool fraction = std::floor(v) != v && v > 0 && v <= 1;
        return limitedTo(fraction ? v : f, 0.05, 1);
    }
    }
    return v;
}

std::string valueText(const KeyedItem& item, KeyframeProperty property, double value) {
    switch (property) {
    case KeyframeProperty::offsetX:
    case KeyframeProperty::offsetY:
        return printfNumber(item.segment ? "%+.0f" : "%.0f", value * 100) + "%";
    case KeyframeProperty::rotation:
        return printfNumber("%+.0f", value) + "°";
    default:
        return printfNumber("%.0f", value * 100) + "%";
    }
}

} // namespace

std::optional<KeyframeProperty> keyProperty(std::string_view name) {
    const std::string word = lettersOnly(name);
    static const std::pair<KeyframeProperty, std::vector<std::string_view>> table[] = {
        {KeyframeProperty::scale, {"scale", "size", "zoom", "ขนาด"}},
        {KeyframeProperty::offsetX, {"x", "offsetx", "positionx", "posx", "ซ้ายขวา"}},
        {KeyframeProperty::offsetY, {"y", "offsety", "positiony", "posy", "ขึ้นลง"}},
        {KeyframeProperty::rotation, {"rotation", "rotate", "turn", "angle", "หมุน"}},
        {KeyframeProperty::opacity, {"opacity", "alpha", "ความทึบ"}},
    };
    for (const auto& [property, names] : table) {
        for (std::string_view candidate : names) {
            if (word == candidate)
                return property;
        }
    }
    return std::nullopt;
}

std::optional<KeyframeEasing> keyEasing(const std::optional<std::string>& name) {
    if (!name)
        return KeyframeEasing::linear;
    const std::string word = lettersOnly(*name);
    static const std::pair<KeyframeEasing, std::vector<std::string_view>> table[] = {
        {KeyframeEasing::linear, {"", "linear", "none"}},
        {KeyframeEasing::easeIn, {"easein", "in", "accelerate"}},
        {KeyframeEasing::easeOut, {"easeout", "out", "decelerate"}},
        {KeyframeEasing::easeInOut, {"easeinout", "inout", "smooth", "ease"}},
    };
    for (const auto& [easing, names] : table) {
        for (std::string_view candidate : names) {
            if (word == candidate)
                return easing;
        }
    }
    return std::nullopt;
}

LookProposal keyframesProposal(const EditCommandBrief::Op& op, const TimelineDocument& doc) {
    auto named = unlockedLookItem(op, doc, P, "main");
    if (auto* refusal = std::get_if<LayerOpRefusal>(&named))
        return *refusal;
    const auto& [ref, name] = std::get<NamedLookItem>(named);
    std::optional<KeyframeProperty> property;
    if (op.property) {
        property = keyProperty(*op.property);
        if (!property)
            return LayerOpRefusal{std::string(P) + "property ใช้ scale | x | y | rotation | opacity (ได้ “" +
                                  *op.property + "”)"};
    }
    const std::vector<LookKeyPointOp> given = op.key_points.value_or(std::vector<LookKeyPointOp>{});
    bool clear = false;
    if (!given.empty()) {
        if (!property)
            return LayerOpRefusal{"ใส่คีย์เฟรมไม่ได้: บอก property ของ points (scale, x, y, rotation, opacity)"};
        clear = op.clear.value_or(false);
    } else {
        if (op.clear != true)
            return LayerOpRefusal{"ใส่คีย์เฟรมไม่ได้: ต้องมี points [[t_ms, ค่า, easing?], …] หรือ clear: true"};
        clear = true;
    }
    auto found = keyedItem(doc, ref, name.name, property);
    if (auto* refusal = std::get_if<LayerOpRefusal>(&found))
        return *refusal;
    const KeyedItem& item = std::get<KeyedItem>(found);

    std::vector<KeyPoint> points;
    for (std::size_t i = 0; i < given.size(); ++i) {
        const LookKeyPointOp& point = given[i];
        const std::string n = std::to_string(i + 1);
        const double t = point.timeMS / 1000;
        if (t < -0.0005 || t > item.duration + 0.05) {
            const std::string time = std::to_string(saturatingCast<std::int64_t>(std::trunc(point.timeMS)));
            return LayerOpRefusal{std::string(P) + "จุดที่ " + n + ": t_ms " + time + " อยู่นอกชิ้น — นับจากต้นชิ้น 0–" +
                                  wholeNumber(item.duration * 1000) + " ms"};
        }
        const std::optional<KeyframeEasing> easing = keyEasing(point.easing);
        if (!easing)
            return LayerOpRefusal{std::string(P) + "จุดที่ " + n + ": easing ใช้ linear | easeIn | easeOut | easeInOut (ได้ “" +
                                  point.easing.value_or("") + "”)"};
        points.push_back(KeyPoint{limitedTo(t, 0, item.duration), converted(item, *property, point.value), *easing});
    }
    const std::vector<KeyPoint> keys = LookKeys::cleanKeys(points, item.duration);
    const std::string label = property ? std::string(propertyLabel(*property)) : std::string();
    if (keys.empty()) {
        const bool nothing = property ? !item.keyed.contains(*property) : item.keyed.empty();
        if (nothing)
            return LayerOpRefusal{std::string(P) + name.name + " ไม่มีคีย์เฟรม" + label + "ให้ลบ"};
    }
    const std::optional<double> chosen = timeInside(op.at_ms, name.at, item.duration);
    LookEdit edit{LookEdit::Keys{item.target, property, keys, clear}, chosen.value_or(name.at)};
    TimelineDocument copy = doc;
    if (!applyLook(copy, edit, EditOpContext{}))
        return LayerOpRefusal{std::string(P) + "คีย์เฟรมของ" + name.name + "เป็นแบบนี้อยู่แล้ว"};
    std::string title;
    if (!keys.empty()) {
        title = "คีย์เฟรม" + label + " " + name.name + ": ";
        for (std::size_t i = 0; i < keys.size() && i < 6; ++i)
            title += (i ? " → " : "") + wholeNumber(keys[i].time * 1000) + " ms " + valueText(item, *property, keys[i].value);
        if (keys.size() >= 7)
            title += " → …";
    } else {
        title = "ลบคีย์เฟรม" + (property ? label : std::string("ทั้งหมด")) + " " + name.name;
    }
    if (std::optional<std::string> note = keysLeftNote(item.target, doc, copy, chosen ? *chosen - name.at : 0))
        title += " — " + *note;
    if (std::optional<std::string> note = offScreenNote(item.target, copy, false))
        title += " — " + *note;
    return lookPending(std::move(edit), std::move(title), op);
}

} // namespace rediv::EditOpApplier
