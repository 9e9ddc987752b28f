#include "base/text_case.h"
#include "editing/look_edit.h"
#include "editing/op_vocabulary.h"
#include "layers/layer_rows.h"
#include "looks/look_builders.h"
#include "media/vision_engine.h"
#include "platform/file_util.h"
#include "timeline/insert_frame.h"
#include "timeline/timeline_document.h"
#include "looks/look_items.h"

// The set_cutout operation.

namespace rediv::EditOpApplier {
namespace {

constexpr std::string_view P = "ตัดพื้นหลังไม่ได้: ";
constexpr std::string_view kWhere = "ตัดพื้นหลังไม่ได้: ใช้ได้กับวิดีโอ (ภาพหลัก ภาพแทรก) และรูป";

std::string_view modeLabel(BackgroundRemoval::Mode mode) {
    return mode == BackgroundRemoval::Mode::person ? "คนเท่านั้น" : "คน + ของในมือ";
}

std::string fillLabel(const BackgroundRemoval& removal) {
    switch (removal.fill) {
    case BackgroundRemoval::Fill::none:
        return "โปร่ง";
    case BackgroundRemoval::Fill::blur:
        return "พื้นหลังเบลอ";
    case BackgroundRemoval::Fill::color:
        return "พื้นสี #" + removal.colorHex;
    }
    return "โปร่ง";
}

LookProposal segmentCutout(const EditCommandBrief::Op& op, const TimelineDocument& doc, const UUID& id,
                           const LookName& name, bool on) {
    const std::optional<SegmentLocation> at = doc.segment(id);
    if (!at)
        return LayerOpRefusal{std::string(kWhere)};
    const TrackKind kind = doc.tracks[at->trackIndex].kind;
    if (kind != TrackKind::primaryVideo && kind != TrackKind::overlayVideo)
        return LayerOpRefusal{std::string(kWhere)};
    const TimelineSegment& segment = doc.tracks[at->trackIndex].segments[at->segmentIndex];
    if (!segment.isActive() || segment.isGapClip())
        return LayerOpRefusal{std::string(P) + name.name + " ไม่อยู่บนไทม์ไลน์"};
    const LookTarget target = LookTarget::segment(id);
    if (!on) {
        if (!segment.backgroundRemoval)
            return LayerOpRefusal{std::string(P) + name.name + " ไม่ได้ตัดพื้นหลังอยู่"};
        LookEdit edit{LookEdit::Cutout{target, false, CutoutLook{}}, name.at};
        return lookPending(std::move(edit), "เลิกตัดพื้นหลัง " + name.name, op);
    }
    BackgroundRemoval removal = segment.backgroundRemoval.value_or(BackgroundRemoval{});
    if (op.mode) {
        const std::string word = lettersOnly(*op.mode);
        if (word == "subject" || word == "auto" || word == "object" || word == "product")
            removal.mode = BackgroundRemoval::Mode::subject;
        else if (word == "person" || word == "people" || word == "human" || word == "คน")
            removal.mode = BackgroundRemoval::Mode::person;
        else
            return LayerOpRefusal{"ตัดพื้นหลังไม่ได้: mode ใช้ subject (คน + ของในมือ) | person (คนเท่านั้น)"};
    }
    if (op.background) {
        const std::string word = lowercased(trimBlanks(*op.background));
        if (word == "none" || word == "transparent" || word == "clear" || word == "โปร่ง") {
            removal.fill = BackgroundRemoval::Fill::none;
        } else if (word == "blur" || word == "เบลอ") {
            removal.fill = BackgroundRemoval::Fill::blur;
        } else if (std::optional<std::string> hex = InsertFrame::cleanHex(*op.background)) {
            removal.fill = BackgroundRemoval::Fill::color;
            removal.colorHex = *hex;
        } else {
            return LayerOpRefusal{std::string(P) + "background ใช้ none | blur | รหัสสี 6 หลัก (ได้ “" + *op.background +
                                  "”)"};
        }
    }
    if (segment.backgroundRemoval && *segment.backgroundRemoval == removal)
        return LayerOpRefusal{std::string(P) + name.name + " ตัดพื้นหลังแบบนี้อยู่แล้ว"};
    std::string title = "ตัดพื้นหลัง " + name.name + " (" + std::string(modeLabel(removal.mode)) + " · " +
                        fillLabel(removal) + ") — แอปทำมาสก์ในเครื่องหลังกดรับ";
    LookEdit edit{LookEdit::Cutout{target, true, CutoutLook{removal, std::nullopt}}, name.at};
    return lookPending(std::move(edit), std::move(title), op);
}

LookProposal pictureCutout(const EditCommandBrief::Op& op, const TimelineDocument& doc, const UUID& id,
                           const LookName& name, bool on) {
    const OverlayItem* item = LookItems::overlay(doc, id);
    if (item == nullptr || item->kind != OverlayKind::image)
        return LayerOpRefusal{"ตัดพื้นหลังไม่ได้: ตัวหนังสือตัดพื้นหลังไม่ได้ — ใช้กับรูปหรือวิดีโอ"};
    const LookTarget target = LookTarget::overlay(id);
    if (!on) {
        if (!item->cutout)
            return LayerOpRefusal{std::string(P) + name.name + " ไม่ได้ตัดพื้นหลังอยู่"};
        LookEdit edit{LookEdit::Cutout{target, false, CutoutLook{}}, name.at};
        return lookPending(std::move(edit), "ยกเลิกการตัดพื้นหลัง " + name.name, op);
    }
    const std::optional<std::string> source = item->cutout ? std::optional<std::string>(item->cutout->sourceURL)
                                                           : item->imageURL;
    if (!source || !OverlayCutout::canCut(source))
        return LayerOpRefusal{std::string(P) + name.name + " เป็นภาพเคลื่อนไหว (GIF/WebP) หรือไม่มีไฟล์ — ตัดได้เฉพาะภาพนิ่ง"};
    if (std::optional<std::string> reason = VisionEngines::current()->unavailable())
        return LayerOpRefusal{std::string(P) + *reason};
    OverlayCutout cutout = item->cutout.value_or(OverlayCutout::make(*source));
    if (op.die_cut)
        cutout.dieCut = *op.die_cut;
    if (op.shadow)
        cutout.shadow = *op.shadow;
    if (op.stroke_pct)
        cutout.stroke = limitedTo(*op.stroke_pct / 100, 0.01, 0.08);
    if (op.outline) {
        std::optional<std::string> hex = InsertFrame::cleanHex(*op.outline);
        if (!hex)
            return LayerOpRefusal{"ตัดพื้นหลังไม่ได้: outline ต้องเป็นรหัสสี 6 หลัก"};
        cutout.colorHex = "#" + *hex;
    }
    if (item->cutout && cutout.dieCut == item->cutout->dieCut && cutout.shadow == item->cutout->shadow &&
        cutout.stroke == item->cutout->stroke && cutout.colorHex == item->cutout->colorHex)
        return LayerOpRefusal{std::string(P) + name.name + " ตัดพื้นหลังแบบนี้อยู่แล้ว"};
    const std::string kind = cutout.dieCut ? "ไดคัท" : cutout.shadow ? "ตัดพื้นหลัง + เงา" : "ตัดพื้นหลัง";
    LookEdit edit{LookEdit::Cutout{target, true, CutoutLook{std::nullopt, cutout}}, name.at};
    return lookPending(std::move(edit), "ตัดพื้นหลังสินค้า " + name.name + " (" + kind + ") — แอปตัดในเครื่องตอนกดรับ", op);
}

} // namespace

LookProposal cutoutProposal(const EditCommandBrief::Op& op, const TimelineDocument& doc) {
    auto named = unlockedLookItem(op, doc, P, "main");
    if (auto* refusal = std::get_if<LayerOpRefusal>(&named))
        return *refusal;
    const auto& [ref, name] = std::get<NamedLookItem>(named);
    const bool on = op.on ? *op.on : !(op.style && isFrameOffWord(lowercased(*op.style)));
    if (ref.isEffect())
        return LayerOpRefusal{std::string(kWhere)};
    if (ref.isSegment())
        return segmentCutout(op, doc, ref.id, name, on);
    return pictureCutout(op, doc, ref.id, name, on);
}

} // namespace rediv::EditOpApplier
