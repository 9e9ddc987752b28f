#include <cmath>

#include "editing/edit_op_plan.h"
#include "editing/look_edit.h"
#include "layers/layer_rows.h"
#include "looks/look_apply.h"
#include "looks/look_builders.h"
#include "looks/looks_text.h"
#include "overlays/overlay_keys.h"
#include "timeline/timeline_document.h"
#include "looks/look_items.h"

// The set_transform operation.

namespace rediv::EditOpApplier {
namespace {

constexpr std::string_view P = "ปรับขนาด/ตำแหน่งไม่ได้: ";

std::string signedPercent(double fraction) { return printfNumber("%+.0f", fraction * 100) + "%"; }
std::string plainPercent(double fraction) { return printfNumber("%.0f", fraction * 100) + "%"; }

std::optional<LayerOpRefusal> segmentTransform(const EditCommandBrief::Op& op, const TimelineDocument& doc, const UUID& id,
                              const std::string& name, const std::optional<double>& size, TransformLook& look,
                              std::vector<std::string>& pieces, std::optional<double>& at) {
    const std::optional<SegmentLocation> location = doc.segment(id);
    if (!location)
        return LayerOpRefusal{"ปรับขนาด/ตำแหน่งไม่ได้: ไม่พบชิ้นนี้"};
    const TrackKind kind = doc.tracks[location->trackIndex].kind;
    if (kind != TrackKind::primaryVideo && kind != TrackKind::overlayVideo)
        return LayerOpRefusal{"ปรับขนาด/ตำแหน่งไม่ได้: ใช้ได้กับภาพหลัก ภาพแทรก รูป และสติกเกอร์ ไม่ใช่เสียง"};
    const TimelineSegment& segment = doc.tracks[location->trackIndex].segments[location->segmentIndex];
    if (segment.splitPrior)
        return LayerOpRefusal{std::string(P) + name + " อยู่ในแบ่งจอ — เลิกแบ่งจอก่อน"};
    const bool main = kind == TrackKind::primaryVideo;
    at = timeInside(op.at_ms, segment.timelineStart, segment.duration);
    const std::set<KeyframeProperty> keyed = segment.animatedProperties();
    if (size) {
        if (keyed.contains(KeyframeProperty::scale) && !at)
            return LayerOpRefusal{std::string(P) + "ขนาดของ" + name +
                                  "มีคีย์เฟรม (เช่น ซูมเข้านุ่ม) — บอก at_ms ที่อยู่ในช็อตเพื่อแก้คีย์ตรงนั้น หรือใช้ zoom off / "
                                  "set_keyframes"};
        look.scale = limitedTo(*size / 100, main ? 0.2 : 0.1, 4.0);
        pieces.push_back("ขนาด " + plainPercent(*look.scale));
    }
    const double reach = main ? 0.5 : 0.6;
    const std::pair<std::optional<double>, KeyframeProperty> axes[] = {{op.x_pct, KeyframeProperty::offsetX},
                                                                       {op.y_pct, KeyframeProperty::offsetY}};
    for (const auto& [value, property] : axes) {
        if (!value)
            continue;
        if (keyed.contains(property) && !at)
            return LayerOpRefusal{"ปรับขนาด/ตำแหน่งไม่ได้: ตำแหน่งมีคีย์เฟรม — บอก at_ms หรือใช้ set_keyframes"};
        const double offset = limitedTo(*value / 100, -reach, reach);
        if (property == KeyframeProperty::offsetX) {
            look.x = offset;
            pieces.push_back("เลื่อนซ้าย-ขวา " + signedPercent(offset));
        } else {
            look.y = offset;
            pieces.push_back("เลื่อนขึ้น-ลง " + signedPercent(offset));
        }
    }
    if (op.rotation) {
        if (keyed.contains(KeyframeProperty::rotation) && !at)
            return LayerOpRefusal{"ปรับขนาด/ตำแหน่งไม่ได้: การหมุนมีคีย์เฟรม — บอก at_ms หรือใช้ set_keyframes"};
        look.rotation = limitedTo(*op.rotation, -180, 180);
        pieces.push_back("หมุน " + printfNumber("%+.0f", *look.rotation) + "°");
    }
    if (op.opacity) {
        if (main)
            return LayerOpRefusal{"ปรับขนาด/ตำแหน่งไม่ได้: ภาพหลักปรับความทึบไม่ได้ (จะจางเป็นสีดำ) — ใช้กับภาพแทรก"};
        if (keyed.contains(KeyframeProperty::opacity) && !at)
            return LayerOpRefusal{"ปรับขนาด/ตำแหน่งไม่ได้: ความทึบมีคีย์เฟรม — บอก at_ms หรือใช้ set_keyframes"};
        look.opacity = lookOpacity(*op.opacity);
        pieces.push_back("ทึบ " + plainPercent(*look.opacity));
    }
    return std::nullopt;
}

std::optional<LayerOpRefusal> overlayTransform(const EditCommandBrief::Op& op, const TimelineDocument& doc, const UUID& id,
                              const std::string& name, const std::optional<double>& size, TransformLook& look,
                              std::vector<std::string>& pieces, std::optional<double>& at) {
    const OverlayItem* item = LookItems::overlay(doc, id);
    if (item == nullptr)
        return LayerOpRefusal{"ปรับขนาด/ตำแหน่งไม่ได้: ไม่พบชิ้นนี้"};
    if (item->kind == OverlayKind::caption)
        return LayerOpRefusal{"ปรับขนาด/ตำแหน่งไม่ได้: ซับย้ายด้วย set_caption_style (y_pct)"};
    at = timeInside(op.at_ms, item->start, item->duration);
    const std::set<KeyframeProperty> keyed = OverlayKeys::keyedProperties(*item);
    if (size) {
        if (keyed.contains(KeyframeProperty::scale))
            return LayerOpRefusal{std::string(P) + "ขนาดของ" + name + "มีคีย์เฟรม — ใช้ set_keyframes property scale"};
        if (item->kind == OverlayKind::image) {
            const double width = *size / 100;
            look.scale = std::isfinite(width) ? limitedTo(width, 0.03, 4.0) : 0.03;
            pieces.push_back("กว้าง " + plainPercent(*look.scale) + " ของจอ");
        } else {
            look.scale = limitedTo(*size / 100, 0.02, 0.4);
            pieces.push_back("ขนาดตัวอักษร " + printfNumber("%.1f", *look.scale * 100) + "%");
        }
    }
    if (op.x_pct || op.y_pct) {
        if ((keyed.contains(KeyframeProperty::offsetX) || keyed.contains(KeyframeProperty::offsetY)) && !at)
            return LayerOpRefusal{"ปรับขนาด/ตำแหน่งไม่ได้: ตำแหน่งมีคีย์เฟรม — บอก at_ms ที่อยู่ในชิ้น หรือใช้ set_keyframes"};
        std::string piece = "ย้ายไป";
        if (op.x_pct) {
            look.x = *op.x_pct / 100;
            piece += " x" + wholePercent(*look.x);
        }
        if (op.y_pct) {
            look.y = *op.y_pct / 100;
            piece += " y" + wholePercent(*look.y);
        }
        pieces.push_back(std::move(piece));
    }
    if (op.rotation) {
        if (!item->canTilt())
            return LayerOpRefusal{std::string(P) + name + " หมุนไม่ได้"};
        if (keyed.contains(KeyframeProperty::rotation) && !at)
            return LayerOpRefusal{"ปรับขนาด/ตำแหน่งไม่ได้: การหมุนมีคีย์เฟรม — บอก at_ms หรือใช้ set_keyframes"};
        look.rotation = limitedTo(*op.rotation, -180, 180);
        pieces.push_back("เอียง " + printfNumber("%+.0f", *look.rotation) + "°");
    }
    if (op.opacity) {
        if (keyed.contains(KeyframeProperty::opacity) && !at)
            return LayerOpRefusal{"ปรับขนาด/ตำแหน่งไม่ได้: ความทึบมีคีย์เฟรม — บอก at_ms หรือใช้ set_keyframes"};
        look.opacity = lookOpacity(*op.opacity);
        pieces.push_back("ทึบ " + plainPercent(*look.opacity));
    }
    return std::nullopt;
}

} // namespace

LookProposal transformProposal(const EditCommandBrief::Op& op, const TimelineDocument& doc) {
    auto named = unlockedLookItem(op, doc, P, "main");
    if (auto* refusal = std::get_if<LayerOpRefusal>(&named))
        return *refusal;
    const auto& [ref, name] = std::get<NamedLookItem>(named);
    const std::optional<double> size = op.scale_pct ? op.scale_pct : op.width_pct ? op.width_pct : op.size_pct;
    if (ref.isEffect())
        return LayerOpRefusal{"ปรับขนาด/ตำแหน่งไม่ได้: เอฟเฟกต์ปรับขนาด/ตำแหน่งไม่ได้"};

    TransformLook look;
    std::vector<std::string> pieces;
    std::optional<double> at;
    const std::optional<LayerOpRefusal> checked = ref.isSegment() ? segmentTransform(op, doc, ref.id, name.name, size, look, pieces, at)
                                                 : overlayTransform(op, doc, ref.id, name.name, size, look, pieces, at);
    if (checked)
        return *checked;
    if (pieces.empty())
        return LayerOpRefusal{"ปรับขนาด/ตำแหน่งไม่ได้: ไม่ได้บอกค่า (scale_pct / width_pct, x_pct, y_pct, rotation, opacity)"};
    const LookTarget target = ref.isSegment() ? LookTarget::segment(ref.id) : LookTarget::overlay(ref.id);
    look.at = at;
    LookEdit edit{LookEdit::Transform{target, look}, at.value_or(name.at)};
    TimelineDocument copy = doc;
    if (!applyLook(copy, edit, EditOpContext{}))
        return LayerOpRefusal{std::string(P) + name.name + " เป็นแบบนี้อยู่แล้ว"};
    std::string title = name.name + ": " + joinedPieces(pieces);
    if (size || op.x_pct || op.y_pct) {
        if (std::optional<std::string> note = offScreenNote(target, copy, true))
            title += " — " + *note;
    }
    return lookPending(std::move(edit), std::move(title), op);
}

} // namespace rediv::EditOpApplier
