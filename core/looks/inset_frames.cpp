#include "looks/inset_frames.h"

#include "timeline/inset_metrics.h"
#include "timeline/timeline_document.h"

namespace rediv {

std::string_view InsertFramePresets::rawValue(InsertFramePreset preset) {
    switch (preset) {
    case InsertFramePreset::thinWhite:
        return "thinWhite";
    case InsertFramePreset::thickWhite:
        return "thickWhite";
    case InsertFramePreset::black:
        return "black";
    case InsertFramePreset::accent:
        return "accent";
    case InsertFramePreset::shadowOnly:
        return "shadowOnly";
    }
    return "thinWhite";
}

std::string_view InsertFramePresets::label(InsertFramePreset preset) {
    switch (preset) {
    case InsertFramePreset::thinWhite:
        return "ขาวบาง";
    case InsertFramePreset::thickWhite:
        return "ขาวหนา";
    case InsertFramePreset::black:
        return "ดำ";
    case InsertFramePreset::accent:
        return "สีเน้น";
    case InsertFramePreset::shadowOnly:
        return "มุมมน+เงา";
    }
    return "ขาวบาง";
}

std::string_view InsertFramePresets::hint(InsertFramePreset preset) {
    switch (preset) {
    case InsertFramePreset::thinWhite:
        return "เส้นขาวบาง มุมมนเล็กน้อย มีเงานุ่ม — ใช้ได้กับทุกคลิป";
    case InsertFramePreset::thickWhite:
        return "ขอบขาวหนาแบบรูปถ่าย มุมมน มีเงา";
    case InsertFramePreset::black:
        return "เส้นดำบาง มุมมนเล็กน้อย — เหมาะกับภาพพื้นสว่าง";
    case InsertFramePreset::accent:
        return "เส้นสีเน้นของโปรเจกต์ (สีคำเด่นของซับ ถ้ายังไม่มีซับใช้สีเหลือง)";
    case InsertFramePreset::shadowOnly:
        return "ไม่มีเส้น มีแค่มุมมนกับเงา ดูเรียบ";
    }
    return "";
}

InsertFrame InsertFramePresets::frame(InsertFramePreset preset, std::string_view accentHex) {
    switch (preset) {
    case InsertFramePreset::thinWhite:
        return InsertFrame::standard;
    case InsertFramePreset::thickWhite:
        return InsertFrame::make(true, "FFFFFF", 0.014, 0.028, true, 0.55);
    case InsertFramePreset::black:
        return InsertFrame::make(true, "000000", 0.006, 0.02, true, 0.35);
    case InsertFramePreset::accent:
        return InsertFrame::make(true, InsertFrame::cleanHex(accentHex).value_or("FFFFFF"), 0.008, 0.02, true, 0.5);
    case InsertFramePreset::shadowOnly:
        return InsertFrame::make(true, "FFFFFF", 0, 0.03, true, 0.6);
    }
    return InsertFrame::standard;
}

std::optional<InsertFramePreset> InsertFramePresets::matching(const InsertFrame& frame, std::string_view accentHex) {
    for (InsertFramePreset preset : all) {
        const InsertFrame candidate = InsertFramePresets::frame(preset, accentHex);
        if (candidate.colorHex == frame.colorHex && candidate.widthPct == frame.widthPct &&
            candidate.cornerPct == frame.cornerPct && candidate.shadow == frame.shadow &&
            candidate.shadowStrength == frame.shadowStrength)
            return preset;
    }
    return std::nullopt;
}

namespace {

std::set<UUID> dividerIDs(const TimelineDocument& doc) {
    std::set<UUID> ids;
    for (const TimelineTrack& track : doc.tracks) {
        for (const TimelineSegment& segment : track.segments) {
            if (segment.splitPrior && segment.splitPrior->dividerID)
                ids.insert(*segment.splitPrior->dividerID);
        }
    }
    return ids;
}

bool isFrameTarget(const TimelineSegment& segment) {
    return segment.isActive() && !segment.splitPrior && isSmallInset(segment);
}

bool isPictureTarget(const OverlayItem& item, const std::set<UUID>& pictures, const std::set<UUID>& dividers) {
    return item.kind == OverlayKind::image && pictures.contains(item.id) && !dividers.contains(item.id);
}

} // namespace

std::optional<InsertFrame> InsetFrames::insertFrameDrawn(const TimelineSegment& segment, double atClipTime) {
    if (!segment.insertFrame || !segment.insertFrame->enabled || segment.splitPrior)
        return std::nullopt;
    if (segment.value(KeyframeProperty::scale, atClipTime) < insertFrameMaxScale)
        return segment.insertFrame;
    return std::nullopt;
}

std::optional<InsertFrame> InsetFrames::insertFrameDrawn(const OverlayItem& item) {
    if (item.kind != OverlayKind::image || !item.insertFrame || !item.insertFrame->enabled ||
        !(item.widthPct < insertFrameMaxScale))
        return std::nullopt;
    return item.insertFrame;
}

bool InsetFrames::drawsInsertFrames(const TimelineDocument& doc) {
    for (const TimelineTrack& track : doc.tracks) {
        if (track.isHidden || track.kind != TrackKind::overlayVideo)
            continue;
        for (const TimelineSegment& segment : track.segments) {
            if (segment.isActive() && segment.insertFrame && segment.insertFrame->enabled && isSmallInset(segment))
                return true;
        }
    }
    return false;
}

std::string InsetFrames::accentHex(const TimelineDocument& doc) {
    for (const OverlayItem& item : doc.overlays) {
        if (item.kind != OverlayKind::caption || item.cutAway)
            continue;
        return InsertFrame::cleanHex(item.highlightColorHex).value_or("FFD400");
    }
    return "FFD400";
}

std::size_t InsetFrames::insertFrameTargets(const TimelineDocument& doc, const std::set<UUID>& pictures) {
    std::size_t count = 0;
    for (const TimelineTrack& track : doc.tracks) {
        if (track.kind != TrackKind::overlayVideo)
            continue;
        for (const TimelineSegment& segment : track.segments)
            count += isFrameTarget(segment) ? 1 : 0;
    }
    const std::set<UUID> dividers = dividerIDs(doc);
    for (const OverlayItem& item : doc.overlays)
        count += isPictureTarget(item, pictures, dividers) ? 1 : 0;
    return count;
}

std::size_t InsetFrames::setInsertFrame(TimelineDocument& doc, const std::optional<InsertFrame>& frame,
                                        const std::vector<LayerItemRef>& on) {
    std::size_t count = 0;
    for (const LayerItemRef& ref : on) {
        if (ref.isOverlay()) {
            for (OverlayItem& item : doc.overlays) {
                if (item.id != ref.id)
                    continue;
                if (item.kind == OverlayKind::image && item.insertFrame != frame) {
                    item.insertFrame = frame;
                    ++count;
                }
                break;
            }
        } else if (ref.isSegment()) {
            const std::optional<SegmentLocation> at = doc.segment(ref.id);
            if (!at || doc.tracks[at->trackIndex].kind != TrackKind::overlayVideo)
                continue;
            TimelineSegment& segment = doc.tracks[at->trackIndex].segments[at->segmentIndex];
            if (segment.insertFrame != frame) {
                segment.insertFrame = frame;
                ++count;
            }
        }
    }
    return count;
}

std::optional<std::string> InsetFrames::applyInsertFrameToAll(TimelineDocument& doc,
                                                              const std::optional<InsertFrame>& frame,
                                                              const std::set<UUID>& pictures) {
    std::size_t count = 0;
    for (TimelineTrack& track : doc.tracks) {
        if (track.kind != TrackKind::overlayVideo)
            continue;
        for (TimelineSegment& segment : track.segments) {
            if (isFrameTarget(segment) && segment.insertFrame != frame) {
                segment.insertFrame = frame;
                ++count;
            }
        }
    }
    const std::set<UUID> dividers = dividerIDs(doc);
    for (OverlayItem& item : doc.overlays) {
        if (isPictureTarget(item, pictures, dividers) && item.insertFrame != frame) {
            item.insertFrame = frame;
            ++count;
        }
    }
    const std::optional<InsertFrame> oldDefault = doc.insertFrameDefault;
    doc.insertFrameDefault = frame;
    if (count == 0 && oldDefault == frame)
        return std::nullopt;
    const bool on = frame && frame->enabled;
    if (count == 0)
        return on ? "ตั้งกรอบเริ่มต้นของภาพซ้อน" : "เลิกกรอบเริ่มต้นของภาพซ้อน";
    return (on ? "ใส่กรอบภาพซ้อน " : "เอากรอบภาพซ้อนออก ") + std::to_string(count) + " ชิ้น";
}

} // namespace rediv
