#include "looks/look_ops.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/graphemes.h"
#include "base/rediv_format.h"
#include "base/saturating.h"
#include "base/text_case.h"
#include "base/unicode_text.h"
#include "editing/edit_op_plan.h"
#include "editing/look_edit.h"
#include "looks/look_apply.h"
#include "looks/look_builders.h"
#include "layers/layer_rows.h"
#include "looks/look_fonts.h"
#include "overlays/overlay_look.h"
#include "platform/file_util.h"
#include "timeline/insert_frame.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace EditOpApplier {
namespace {

constexpr std::string_view kNamingHint =
    "ต้องบอกชิ้นด้วย id (8 ตัวจาก brief) · shot [n] · title_start_ms · caption_start_ms · หรือ at_ms + target "
    "(main, title, sticker, image, insert, caption)";

LayerOpRefusal refused(std::string_view prefix, std::string_view text) {
    return LayerOpRefusal{std::string(prefix) + std::string(text)};
}

std::variant<LayerItemRef, LayerOpRefusal> fromLookup(const LayerLookup<LayerItemRef>& found, std::string_view prefix) {
    if (const LayerItemRef* ref = std::get_if<LayerItemRef>(&found))
        return *ref;
    return refused(prefix, std::get<LayerOpRefusal>(found).message);
}

// The title a time points at: the nearest start among titles that are not cut
// away (the earlier on a tie), when under 0.35 s away or running at the time.
std::optional<std::size_t> titleNear(const TimelineDocument& doc, double t) {
    std::optional<std::size_t> best;
    double bestDistance = 0;
    for (std::size_t i = 0; i < doc.overlays.size(); ++i) {
        const OverlayItem& item = doc.overlays[i];
        if (item.kind != OverlayKind::text || item.cutAway)
            continue;
        const double distance = std::abs(item.start - t);
        if (!best || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    if (!best)
        return std::nullopt;
    const OverlayItem& item = doc.overlays[*best];
    if (bestDistance < 0.35 || (item.start <= t && t < item.start + item.duration))
        return best;
    return std::nullopt;
}

std::variant<LayerItemRef, LayerOpRefusal> captionAt(const TimelineDocument& doc, double t, std::string_view prefix) {
    const OverlayItem* best = nullptr;
    double bestDistance = 0;
    for (const OverlayItem& item : doc.overlays) {
        if (item.kind != OverlayKind::caption || item.cutAway)
            continue;
        const double distance = std::abs(item.start - t);
        if (best == nullptr || distance < bestDistance) {
            best = &item;
            bestDistance = distance;
        }
    }
    if (best && (bestDistance < 0.5 || (best->start <= t && t < best->start + best->duration)))
        return LayerItemRef::overlay(best->id);
    return refused(prefix, "ไม่พบซับที่ " + RedivFormat::timecode(t));
}

std::variant<LayerItemRef, LayerOpRefusal> mainShotAt(const TimelineDocument& doc, double t, std::string_view prefix) {
    if (std::optional<std::size_t> main = doc.primaryIndex()) {
        for (const TimelineSegment& segment : doc.tracks[*main].segments) {
            if (!segment.isActive() || segment.isGapClip())
                continue;
            if (segment.timelineStart <= t && t < segment.timelineStart + segment.duration)
                return LayerItemRef::segment(segment.id);
        }
    }
    return refused(prefix, "ไม่มีช็อตภาพหลักที่ " + RedivFormat::timecode(t));
}

std::string shortText(std::string_view text) { return Graphemes::shortened(OverlayItem::linesOnOneRow(text), 20); }

// Font names compared lower-cased without white space, "-" and "_".
std::string fontKey(std::string_view text) {
    std::string out;
    for (const std::string& character : Graphemes::split(lowercased(text))) {
        if (character == "-" || character == "_")
            continue;
        if (UnicodeText::trimmed(character).empty())
            continue;
        out += character;
    }
    return out;
}

} // namespace

const std::set<std::string>& lookOps() {
    static const std::set<std::string> ops{"set_title_style", "set_caption_style", "set_transform", "set_keyframes",
                                           "set_cutout"};
    return ops;
}

LookProposal lookProposal(const EditCommandBrief::Op& op, const TimelineDocument& doc) {
    if (op.op == "set_title_style")
        return titleStyleProposal(op, doc);
    if (op.op == "set_caption_style")
        return captionStyleProposal(op, doc);
    if (op.op == "set_transform")
        return transformProposal(op, doc);
    if (op.op == "set_keyframes")
        return keyframesProposal(op, doc);
    if (op.op == "set_cutout")
        return cutoutProposal(op, doc);
    return LayerOpRefusal{"ไม่รู้จัก op " + op.op};
}

std::variant<LayerItemRef, LayerOpRefusal> lookItem(const EditCommandBrief::Op& op, const TimelineDocument& doc,
                                                    std::string_view prefix, std::string_view defaultTarget) {
    if (op.id)
        return fromLookup(layerItemWithID(doc, *op.id), prefix);
    if (op.shot) {
        const std::int64_t n = *op.shot;
        const std::string number = std::to_string(n);
        const std::optional<std::size_t> main = doc.primaryIndex();
        if (main && n >= 1 && static_cast<std::uint64_t>(n) <= doc.tracks[*main].segments.size()) {
            const TimelineSegment& segment = doc.tracks[*main].segments[static_cast<std::size_t>(n - 1)];
            if (!segment.isActive() || segment.isGapClip())
                return refused(prefix, "ช็อต [" + number + "] ไม่อยู่บนไทม์ไลน์ (ตัดออกแล้ว หรือเป็นช่องว่าง)");
            return LayerItemRef::segment(segment.id);
        }
        return refused(prefix, "ไม่มีช็อต [" + number + "] (ใช้เลข [n] จากรายการภาพหลัก)");
    }
    if (op.title_start_ms) {
        const double t = *op.title_start_ms / 1000;
        if (std::optional<std::size_t> index = titleNear(doc, t))
            return LayerItemRef::overlay(doc.overlays[*index].id);
        return refused(prefix, "ไม่พบหัวข้อที่ " + RedivFormat::timecode(t));
    }
    const std::string target = lowercased(op.target.value_or(std::string(defaultTarget)));
    if (op.caption_start_ms)
        return captionAt(doc, *op.caption_start_ms / 1000, prefix);
    if (target == "caption") {
        if (!op.at_ms)
            return refused(prefix, kNamingHint);
        return captionAt(doc, *op.at_ms / 1000, prefix);
    }
    if (!op.at_ms)
        return refused(prefix, kNamingHint);
    const double t = *op.at_ms / 1000;
    if (target.empty() || target == "main" || target == "shot" || target == "ภาพหลัก")
        return mainShotAt(doc, t, prefix);
    return fromLookup(layerItemNear(doc, t, target), prefix);
}

std::variant<NamedLookItem, LayerOpRefusal> unlockedLookItem(const EditCommandBrief::Op& op,
                                                             const TimelineDocument& doc, std::string_view prefix,
                                                             std::string_view defaultTarget) {
    auto named = lookItem(op, doc, prefix, defaultTarget);
    if (auto* refusal = std::get_if<LayerOpRefusal>(&named))
        return *refusal;
    const LayerItemRef ref = std::get<LayerItemRef>(named);
    LookName name = lookName(ref, doc);
    if (isLocked(doc, ref))
        return LayerOpRefusal{std::string(prefix) + name.name + " อยู่ในแถวที่ล็อก"};
    return NamedLookItem{ref, std::move(name)};
}

LookName lookName(const LayerItemRef& ref, const TimelineDocument& doc) {
    if (ref.isSegment()) {
        const std::optional<SegmentLocation> at = doc.segment(ref.id);
        if (!at)
            return {"ชิ้นนี้", 0};
        const TimelineSegment& segment = doc.tracks[at->trackIndex].segments[at->segmentIndex];
        if (doc.primaryIndex() == at->trackIndex)
            return {"ช็อต [" + std::to_string(at->segmentIndex + 1) + "]", segment.timelineStart};
        return {"ภาพแทรก " + RedivFormat::timecode(segment.timelineStart), segment.timelineStart};
    }
    if (ref.isEffect()) {
        for (const VideoEffect& effect : doc.effects) {
            if (effect.id == ref.id)
                return {"เอฟเฟกต์", effect.start};
        }
        return {"เอฟเฟกต์", 0};
    }
    for (const OverlayItem& item : doc.overlays) {
        if (item.id != ref.id)
            continue;
        const std::string time = RedivFormat::timecode(item.start);
        switch (item.kind) {
        case OverlayKind::image:
            return {"รูป " + displayName(item) + " " + time, item.start};
        case OverlayKind::caption:
            return {"ซับ " + time + " “" + shortText(item.text) + "”", item.start};
        case OverlayKind::text:
            if (item.label.starts_with("สติกเกอร์"))
                return {"สติกเกอร์ " + shortText(item.text) + " " + time, item.start};
            return {"หัวข้อ " + time + " “" + shortText(item.text) + "”", item.start};
        }
    }
    return {"ชิ้นนี้", 0};
}

std::vector<std::string> offeredFamilies() { return LookFonts::families(); }

std::variant<std::optional<std::string>, LayerOpRefusal> lookFont(const std::optional<std::string>& text,
                                                                  std::string_view prefix) {
    if (!text)
        return std::optional<std::string>();
    const std::string trimmed(trimBlanks(*text));
    const std::string lower = lowercased(trimmed);
    if (trimmed.empty() || lower == "system" || lower == "ระบบ" || lower == "ฟอนต์ระบบ" || lower == "default")
        return std::optional<std::string>(std::string());
    const std::string key = fontKey(*text);
    const std::vector<std::string> families = offeredFamilies();
    for (const std::string& family : families) {
        if (fontKey(family) == key)
            return std::optional<std::string>(family);
    }
    std::string names;
    for (const std::string& family : families)
        names += (names.empty() ? "" : ", ") + family;
    return refused(prefix, "ไม่มีฟอนต์ “" + *text + "” ในแอป — ใช้ได้: " + names + " หรือ system");
}

LayerOpRefusal colourRefusal(std::string_view prefix, std::string_view field, std::string_view text) {
    return refused(prefix, std::string(field) + " ต้องเป็นรหัสสี 6 หลัก เช่น FFD60A (ได้ “" + std::string(text) + "”)");
}

std::variant<std::optional<std::string>, LayerOpRefusal>
lookHex(const std::optional<std::string>& text, std::string_view field, std::string_view prefix) {
    if (!text)
        return std::optional<std::string>();
    if (std::optional<std::string> hex = InsertFrame::cleanHex(*text))
        return hex;
    return colourRefusal(prefix, field, *text);
}

bool probe(const LookEdit& edit, const TimelineDocument& doc) {
    TimelineDocument copy = doc;
    return applyLook(copy, edit, EditOpContext{}).has_value();
}

double lookOpacity(double value) {
    const bool whole = std::isfinite(value) && std::floor(value) == value;
    const double fraction = value > 1 || whole || value <= 0 ? value / 100 : value;
    return limitedTo(fraction, 0.05, 1);
}

std::optional<double> timeInside(const std::optional<double>& atMS, double start, double duration) {
    if (!atMS)
        return std::nullopt;
    const double t = *atMS / 1000;
    if (start - 0.0001 <= t && t <= start + duration + 0.0001)
        return t;
    return std::nullopt;
}

double limitedTo(double value, double lo, double hi) { return std::min(hi, std::max(lo, value)); }

std::string wholePercent(double fraction) { return std::to_string(saturatingRound<std::int64_t>(fraction * 100)); }

PendingEdit lookPending(LookEdit edit, std::string title, const EditCommandBrief::Op& op) {
    return PendingEdit::make(PendingEdit::Kind{PendingEdit::Kind::Look{std::move(edit)}}, std::move(title),
                             op.reason.value_or(""));
}

std::string joinedPieces(const std::vector<std::string>& pieces) {
    std::string out;
    for (const std::string& piece : pieces)
        out += (out.empty() ? "" : " · ") + piece;
    return out;
}

} // namespace EditOpApplier

std::vector<std::string> LookEditSummary::countParts(const std::vector<PendingEdit>& edits) {
    std::vector<std::pair<std::string, std::string>> labels;
    std::map<std::string, std::size_t> counts;
    for (const PendingEdit& edit : edits) {
        const auto* look = std::get_if<PendingEdit::Kind::Look>(&edit.kind.value);
        if (look == nullptr)
            continue;
        auto label = look->value.countLabel();
        if (counts[label.first]++ == 0)
            labels.push_back(std::move(label));
    }
    std::vector<std::string> out;
    for (const auto& [label, unit] : labels)
        out.push_back(label + " " + std::to_string(counts[label]) + " " + unit);
    return out;
}

} // namespace rediv
