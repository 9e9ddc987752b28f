#include "base/saturating.h"
#include "editing/look_edit.h"
#include "looks/look_builders.h"
#include "looks/looks_text.h"
#include "looks/overlay_sizing.h"
#include "overlays/overlay_keys.h"
#include "timeline/timeline_document.h"
#include "looks/look_items.h"

// The side-effect notes of look proposals: what stays when keys go, and
// which key times put a picture off the frame.

namespace rediv::EditOpApplier {
namespace {

const TimelineSegment* segmentIn(const TimelineDocument& doc, const UUID& id) {
    const std::optional<SegmentLocation> at = doc.segment(id);
    return at ? &doc.tracks[at->trackIndex].segments[at->segmentIndex] : nullptr;
}

std::string milliseconds(double seconds) { return std::to_string(saturatingRound<std::int64_t>(seconds * 1000)); }

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : std::string(separator)) + part;
    return out;
}

} // namespace

std::optional<PixelSize> overlayBoxFraction(const OverlayItem& item, PixelSize canvas) {
    return OverlaySizing::pictureBoxFraction(item, canvas);
}

std::optional<std::string> offScreenNote(const LookTarget& target, const TimelineDocument& doc, bool still) {
    if (target.isSegment())
        return std::nullopt;
    const OverlayItem* item = LookItems::overlay(doc, target.id);
    if (item == nullptr)
        return std::nullopt;
    const std::optional<PixelSize> box =
        overlayBoxFraction(*item, {doc.renderSize.width, doc.renderSize.height});
    if (!box)
        return std::nullopt;
    const std::set<KeyframeProperty> keyed = OverlayKeys::keyedProperties(*item);
    const bool moves = keyed.contains(KeyframeProperty::offsetX) || keyed.contains(KeyframeProperty::offsetY) ||
                       keyed.contains(KeyframeProperty::scale);
    std::vector<std::pair<double, bool>> times; // time, shown with its time
    if (moves) {
        for (double t : OverlayKeys::keyTimes(*item))
            times.emplace_back(t, true);
    } else if (still) {
        times.emplace_back(0, false);
    } else {
        return std::nullopt;
    }
    std::vector<std::string> entries;
    for (const auto& [t, shown] : times) {
        const double s = OverlayKeys::keyValue(*item, KeyframeProperty::scale, t);
        const double x = OverlayKeys::keyValue(*item, KeyframeProperty::offsetX, t);
        const double y = OverlayKeys::keyValue(*item, KeyframeProperty::offsetY, t);
        std::vector<std::string> sides;
        const double bw = s * box->width;
        if (bw < 1) {
            if (x - bw * 0.5 < -0.01)
                sides.emplace_back("ซ้าย");
            if (x + bw * 0.5 > 1.01)
                sides.emplace_back("ขวา");
        }
        const double bh = s * box->height;
        if (bh < 1) {
            if (y + bh * 0.5 > 1.01)
                sides.emplace_back("บน");
            if (y - bh * 0.5 < -0.01)
                sides.emplace_back("ล่าง");
        }
        if (sides.empty())
            continue;
        entries.push_back((shown ? milliseconds(t) + " ms " : std::string()) + "ขอบ" + joined(sides, "/"));
    }
    if (entries.empty())
        return std::nullopt;
    std::vector<std::string> first(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(4, entries.size())));
    std::string note = "\u26A0\uFE0E บางส่วนล้นออกนอกจอ: " + joined(first, ", ");
    if (entries.size() >= 5)
        note += ", …";
    return note;
}

std::optional<std::string> keysLeftNote(const LookTarget& target, const TimelineDocument& before,
                                        const TimelineDocument& after, double at) {
    std::vector<std::string> entries;
    bool faint = false;
    auto percent = [](double v) { return printfNumber("%.0f", v * 100) + "%"; };
    if (target.isOverlay()) {
        const OverlayItem* was = LookItems::overlay(before, target.id);
        const OverlayItem* now = LookItems::overlay(after, target.id);
        if (was == nullptr || now == nullptr)
            return std::nullopt;
        const std::set<KeyframeProperty> had = OverlayKeys::keyedProperties(*was);
        const std::set<KeyframeProperty> has = OverlayKeys::keyedProperties(*now);
        for (KeyframeProperty property : OverlayKeys::keyableProperties) {
            if (!had.contains(property) || has.contains(property))
                continue;
            const double v = OverlayKeys::keyStill(*now, property);
            switch (property) {
            case KeyframeProperty::offsetX:
                entries.push_back("x " + percent(v));
                break;
            case KeyframeProperty::offsetY:
                entries.push_back("y " + percent(v));
                break;
            case KeyframeProperty::scale:
                entries.emplace_back("ขนาด 100%");
                break;
            case KeyframeProperty::rotation:
                entries.push_back("เอียง " + printfNumber("%+.0f", v) + "°");
                break;
            case KeyframeProperty::opacity:
                entries.push_back("ทึบ " + percent(v));
                faint = faint || v < 0.3;
                break;
            }
        }
    } else {
        const TimelineSegment* was = segmentIn(before, target.id);
        const TimelineSegment* now = segmentIn(after, target.id);
        if (was == nullptr || now == nullptr)
            return std::nullopt;
        const std::set<KeyframeProperty> had = was->animatedProperties();
        const std::set<KeyframeProperty> has = now->animatedProperties();
        for (KeyframeProperty property : kAllKeyframeProperties) {
            if (!had.contains(property) || has.contains(property))
                continue;
            const double v = now->value(property, 0);
            switch (property) {
            case KeyframeProperty::scale:
                entries.push_back("ขนาด " + percent(v));
                break;
            case KeyframeProperty::offsetX:
                entries.push_back("ซ้าย-ขวา " + printfNumber("%+.0f", v * 100) + "%");
                break;
            case KeyframeProperty::offsetY:
                entries.push_back("ขึ้น-ลง " + printfNumber("%+.0f", v * 100) + "%");
                break;
            case KeyframeProperty::rotation:
                entries.push_back("หมุน " + printfNumber("%+.0f", v) + "°");
                break;
            case KeyframeProperty::opacity:
                entries.push_back("ทึบ " + percent(v));
                faint = faint || v < 0.3;
                break;
            }
        }
    }
    if (entries.empty())
        return std::nullopt;
    std::string note = "หลังลบค้างที่ " + joined(entries, " · ") + " (ค่าตอน " + milliseconds(std::max(at, 0.0)) +
                       " ms ของชิ้น — at_ms เลือกจังหวะอื่นได้)";
    if (faint)
        note += " \u26A0\uFE0E จางจนแทบมองไม่เห็น";
    return note;
}

} // namespace rediv::EditOpApplier
