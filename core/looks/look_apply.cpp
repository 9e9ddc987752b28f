#include "looks/look_apply.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "design/motion_sticker.h"
#include "editing/edit_op_plan.h"
#include "editing/look_edit.h"
#include "editing/op_document_edits.h"
#include "layers/layer_rows.h"
#include "looks/look_cutout.h"
#include "looks/look_keys.h"
#include "looks/overlay_sizing.h"
#include "looks/text_look_apply.h"
#include "motion/motion_clip.h"
#include "overlays/overlay_keys.h"
#include "overlays/overlay_look.h"
#include "picture/shot_zoom.h"
#include "timeline/timeline_document.h"
#include "looks/look_items.h"

namespace rediv {
namespace {

using UndoName = std::optional<std::string>;

bool rowLocked(const TimelineDocument& doc, const OverlayItem& item) {
    const std::optional<std::size_t> row = rowIndex(doc, item.trackID);
    return row && doc.tracks[*row].isLocked;
}

PixelSize canvasOf(const TimelineDocument& doc) { return {doc.renderSize.width, doc.renderSize.height}; }

UndoName applyText(TimelineDocument& doc, const LookEdit::Text& change, std::optional<double> at) {
    std::vector<UUID> ids;
    if (change.allCaptions) {
        for (const OverlayItem& item : doc.overlays) {
            if (item.kind == OverlayKind::caption && !rowLocked(doc, item))
                ids.push_back(item.id);
        }
    } else {
        ids = change.items;
    }
    std::size_t changed = 0;
    for (const UUID& id : ids) {
        OverlayItem* item = LookItems::overlay(doc, id);
        if (item == nullptr || rowLocked(doc, *item))
            continue;
        const OverlayItem was = *item;
        applyTextLook(change.look, *item, at, canvasOf(doc));
        pinHandStyle(*item, was);
        if (*item != was)
            ++changed;
    }
    if (changed == 0)
        return std::nullopt;
    if (change.allCaptions || ids.size() >= 2)
        return "ปรับลุคซับ " + std::to_string(changed) + " บรรทัด";
    const OverlayItem* first = ids.empty() ? nullptr : LookItems::overlay(doc, ids.front());
    return first && first->kind == OverlayKind::caption ? "ปรับลุคซับ" : "ปรับลุคตัวหนังสือ";
}

UndoName transformSegment(TimelineDocument& doc, const UUID& id, const TransformLook& look) {
    const std::optional<SegmentLocation> at = doc.segment(id);
    if (!at)
        return std::nullopt;
    TimelineSegment& stored = doc.tracks[at->trackIndex].segments[at->segmentIndex];
    const double playhead = look.at.value_or(stored.timelineStart);
    TimelineSegment working = stored;
    const std::pair<KeyframeProperty, std::optional<double>> values[] = {
        {KeyframeProperty::scale, look.scale},       {KeyframeProperty::offsetX, look.x},
        {KeyframeProperty::offsetY, look.y},         {KeyframeProperty::rotation, look.rotation},
        {KeyframeProperty::opacity, look.opacity},
    };
    for (const auto& [property, value] : values) {
        if (!value)
            continue;
        std::optional<TimelineSegment> set = OverlayKeys::setting(working, property, *value, playhead);
        if (!set)
            return std::nullopt;
        working = std::move(*set);
    }
    if (working == stored)
        return std::nullopt;
    working.provenance = Provenance::manual;
    stored = std::move(working);
    return doc.tracks[at->trackIndex].kind == TrackKind::primaryVideo ? "ปรับขนาด/ตำแหน่งภาพหลัก"
                                                                       : "ปรับขนาด/ตำแหน่งช็อตซ้อน";
}

UndoName transformOverlay(TimelineDocument& doc, const UUID& id, const TransformLook& look) {
    OverlayItem* stored = LookItems::overlay(doc, id);
    if (stored == nullptr)
        return std::nullopt;
    const double t = look.at.value_or(stored->start);
    const double local = localLookTime(*stored, t);
    const PixelSize canvas = canvasOf(doc);
    OverlayItem item = *stored;
    if (look.scale) {
        if (item.kind == OverlayKind::image) {
            OverlaySizing::setPictureWidth(item, *look.scale, canvas);
        } else {
            item.fontSizePct = *look.scale;
        }
    }
    if (look.x || look.y)
        placeWithinCanvas(item, look.x, look.y, t, canvas);
    const std::set<KeyframeProperty> keyed = OverlayKeys::keyedProperties(item);
    if (look.rotation && item.canTilt()) {
        if (keyed.contains(KeyframeProperty::rotation))
            OverlayKeys::setKey(item, KeyframeProperty::rotation, local, *look.rotation);
        else
            item.rotation = OverlayItem::normalRotation(*look.rotation);
    }
    if (look.opacity) {
        if (keyed.contains(KeyframeProperty::opacity))
            OverlayKeys::setKey(item, KeyframeProperty::opacity, local, *look.opacity);
        else
            item.opacity = *look.opacity;
    }
    if (item == *stored)
        return std::nullopt;
    *stored = std::move(item);
    return "ปรับขนาด/ตำแหน่ง";
}

UndoName applyZoom(TimelineDocument& doc, const LookEdit::Zoom& change, std::optional<double> at) {
    const std::optional<SegmentLocation> found = doc.segment(change.shot);
    if (found && doc.tracks[found->trackIndex].isLocked)
        return std::nullopt;
    const double playhead =
        at.value_or(found ? doc.tracks[found->trackIndex].segments[found->segmentIndex].timelineStart : 0.0);
    const ShotZoom::Outcome outcome = doc.applyShotZoom(change.move, change.strength, change.shot, playhead);
    if (const ShotZoom::Done* done = std::get_if<ShotZoom::Done>(&outcome.value))
        return done->action;
    return std::nullopt;
}

UndoName applySticker(TimelineDocument& doc, const LookEdit::Sticker& change, const EditOpContext& context) {
    if (change.emoji) {
        if (std::optional<MotionSticker> sticker = MotionSticker::find(*change.emoji)) {
            std::optional<UUID> id =
                addMotionSticker(doc, *sticker, change.at, change.duration, context.motionStickerFolder(*sticker));
            if (!id)
                return std::nullopt;
            if (OverlayItem* item = LookItems::overlay(doc, *id)) {
                item->widthPct = change.size.value_or(item->widthPct);
                item->centerX = change.x.value_or(item->centerX);
                item->centerY = change.y.value_or(item->centerY);
            }
            return "ใส่สติกเกอร์";
        }
        const UUID id = OpDocumentEdits::addSticker(doc, *change.emoji, change.at, change.duration);
        if (OverlayItem* item = LookItems::overlay(doc, id)) {
            item->fontSizePct = change.size.value_or(item->fontSizePct);
            item->centerX = change.x.value_or(item->centerX);
            item->centerY = change.y.value_or(item->centerY);
        }
        return "ใส่สติกเกอร์";
    }
    if (!change.url || !change.url->isFileURL())
        return std::nullopt;
    std::error_code error;
    if (!std::filesystem::is_regular_file(change.url->path(), error))
        return std::nullopt;
    if (!doc.addOverlay(change.url->absoluteString, change.at, change.duration) || doc.overlays.empty())
        return std::nullopt;
    OverlayItem& item = doc.overlays.back();
    item.label = std::filesystem::path(change.url->path()).stem().string();
    item.widthPct = change.size.value_or(0.22);
    item.centerX = change.x.value_or(0.5);
    item.centerY = change.y.value_or(0.62);
    item.inMotion = OverlayMotion::pop;
    item.outMotion = OverlayMotion::fade;
    item.motionSeconds = 0.25;
    return "ใส่สติกเกอร์";
}

} // namespace

std::optional<std::string> applyLook(TimelineDocument& doc, const LookEdit& edit, const EditOpContext& context) {
    if (const auto* text = std::get_if<LookEdit::Text>(&edit.change))
        return applyText(doc, *text, edit.at);
    if (const auto* transform = std::get_if<LookEdit::Transform>(&edit.change)) {
        if (isLocked(doc, transform->target.ref()))
            return std::nullopt;
        if (transform->target.isSegment())
            return transformSegment(doc, transform->target.id, transform->look);
        return transformOverlay(doc, transform->target.id, transform->look);
    }
    if (const auto* zoom = std::get_if<LookEdit::Zoom>(&edit.change))
        return applyZoom(doc, *zoom, edit.at);
    if (const auto* keys = std::get_if<LookEdit::Keys>(&edit.change)) {
        if (isLocked(doc, keys->target.ref()))
            return std::nullopt;
        return LookKeys::applyKeys(doc, keys->target, keys->property, keys->points, edit.at);
    }
    if (const auto* cutout = std::get_if<LookEdit::Cutout>(&edit.change)) {
        if (isLocked(doc, cutout->target.ref()))
            return std::nullopt;
        return LookCutouts::applyCutout(doc, cutout->target, cutout->on, cutout->look, context);
    }
    return applySticker(doc, std::get<LookEdit::Sticker>(edit.change), context);
}

} // namespace rediv
