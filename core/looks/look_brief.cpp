#include "looks/look_brief.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/saturating.h"
#include "base/text_case.h"
#include "looks/caption_looks.h"
#include "looks/looks_text.h"
#include "overlays/overlay_keys.h"
#include "timeline/overlay_item.h"
#include "timeline/timeline_segment.h"
#include "timeline/title_text.h"

namespace rediv {
namespace {

std::string whole(double value) { return std::to_string(saturatingRound<std::int64_t>(value)); }
std::string percent(double fraction) { return whole(fraction * 100); }

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty())
            out += separator;
        out += part;
    }
    return out;
}

std::string_view keyLabel(KeyframeProperty property) {
    switch (property) {
    case KeyframeProperty::scale:
        return "scale";
    case KeyframeProperty::offsetX:
        return "x";
    case KeyframeProperty::offsetY:
        return "y";
    case KeyframeProperty::rotation:
        return "rotation";
    case KeyframeProperty::opacity:
        return "opacity";
    }
    return "scale";
}

std::string degrees(double value) { return printfNumber("%+.0f", value) + "°"; }

} // namespace

std::string LookBrief::keysTag(const std::vector<Keyframe>& keys,
                               const std::function<std::string(KeyframeProperty, double)>& shown) {
    if (keys.empty())
        return {};
    std::vector<std::string> entries;
    for (KeyframeProperty property : kAllKeyframeProperties) {
        const std::vector<Keyframe> sorted = keyframesOf(keys, property);
        if (sorted.empty())
            continue;
        std::vector<std::string> written;
        for (std::size_t i = 0; i < sorted.size() && i < 4; ++i) {
            const Keyframe& key = sorted[i];
            std::string text = whole(key.time * 1000) + "=" + shown(property, key.value);
            if (key.easing != KeyframeEasing::linear)
                text += "(" + std::string(rawValue(key.easing)) + ")";
            written.push_back(std::move(text));
        }
        std::string entry = std::string(keyLabel(property)) + " " + joined(written, " ");
        if (sorted.size() >= 5)
            entry += " …";
        entries.push_back(std::move(entry));
    }
    return " · คีย์(ms=ค่า) " + joined(entries, " · ");
}

std::string LookBrief::lookTag(const OverlayItem& item) {
    std::string out;
    if (item.kind == OverlayKind::image) {
        out += " · กว้าง " + percent(item.widthPct) + "%";
        if (item.cutout)
            out += " ไดคัท";
        if (item.insertFrame && item.insertFrame->enabled)
            out += " กรอบ";
    } else {
        std::vector<std::string> words;
        const bool plain = item.titleStyle == TitleStyle::plain;
        if (!plain)
            words.emplace_back(rawValue(item.titleStyle));
        words.push_back(item.fontName.empty() ? "ฟอนต์ระบบ" : item.fontName);
        words.push_back(printfNumber("%.1f%%", item.fontSizePct * 100));
        words.push_back("ตัว#" + item.fillColorHex);
        if (item.outlineWidthPct > 0.001)
            words.push_back("ขอบ#" + item.outlineColorHex);
        if (!plain)
            words.push_back("เน้น#" + item.accentColorHex);
        out += " · ลุค " + joined(words, " ");
    }
    const std::set<KeyframeProperty> keyed = OverlayKeys::keyedProperties(item);
    std::vector<std::string> placement;
    if (!keyed.contains(KeyframeProperty::offsetX) && !keyed.contains(KeyframeProperty::offsetY))
        placement.push_back("ที่ x" + percent(item.centerX) + " y" + percent(item.centerY));
    if (!keyed.contains(KeyframeProperty::rotation) && item.canTilt() && item.rotation &&
        std::abs(*item.rotation) > 0.05)
        placement.push_back("เอียง" + degrees(*item.rotation));
    if (!keyed.contains(KeyframeProperty::opacity) && item.opacity < 0.999)
        placement.push_back("ทึบ" + percent(item.opacity) + "%");
    if (!placement.empty())
        out += " · " + joined(placement, " ");
    out += keysTag(item.keyframes.value_or(std::vector<Keyframe>{}), [](KeyframeProperty property, double value) {
        return property == KeyframeProperty::rotation ? degrees(value) : percent(value);
    });
    return out;
}

std::string LookBrief::lookTag(const TimelineSegment& segment, bool main) {
    const std::set<KeyframeProperty> keyed = segment.animatedProperties();
    std::vector<std::string> entries;
    if (!keyed.contains(KeyframeProperty::scale) && std::abs(segment.scale - 1) > 0.001)
        entries.push_back(percent(segment.scale) + "%");
    if (!keyed.contains(KeyframeProperty::offsetX) && std::abs(segment.offsetX) > 0.001)
        entries.push_back("x" + printfNumber("%+.0f", segment.offsetX * 100));
    if (!keyed.contains(KeyframeProperty::offsetY) && std::abs(segment.offsetY) > 0.001)
        entries.push_back("y" + printfNumber("%+.0f", segment.offsetY * 100));
    if (!keyed.contains(KeyframeProperty::rotation) && std::abs(segment.rotationDegrees) > 0.05)
        entries.push_back("หมุน" + degrees(segment.rotationDegrees));
    if (!main) {
        if (!keyed.contains(KeyframeProperty::opacity) && std::abs(segment.opacity - 1) > 0.001)
            entries.push_back("ทึบ" + percent(segment.opacity) + "%");
        if (segment.insertFrame && segment.insertFrame->enabled)
            entries.push_back("กรอบ");
    }
    std::string out;
    if (!entries.empty())
        out += " · ภาพ " + joined(entries, " ");
    out += keysTag(segment.keyframes, [](KeyframeProperty property, double value) {
        switch (property) {
        case KeyframeProperty::offsetX:
        case KeyframeProperty::offsetY:
            return printfNumber("%+.0f", value * 100);
        case KeyframeProperty::rotation:
            return degrees(value);
        default:
            return percent(value);
        }
    });
    if (segment.backgroundRemoval) {
        const BackgroundRemoval& removal = *segment.backgroundRemoval;
        std::string fill = removal.fill == BackgroundRemoval::Fill::color  ? "#" + removal.colorHex
                           : removal.fill == BackgroundRemoval::Fill::blur ? "เบลอ"
                                                                           : "โปร่ง";
        out += " · ตัดพื้นหลัง " +
               std::string(removal.mode == BackgroundRemoval::Mode::person ? "person" : "subject") + "/" + fill;
    }
    return out;
}

std::string LookBrief::captionLookKey(const OverlayItem& item) {
    const std::vector<std::string> fields = {
        item.fontName,
        printfNumber("%.3f", item.fontSizePct),
        item.fillColorHex,
        item.outlineColorHex,
        printfNumber("%.2f", item.outlineWidthPct),
        item.hasShadow ? "s" : "-",
        item.highlightColorHex,
        std::string(rawValue(item.emphasis)),
        item.titleStyle != TitleStyle::plain ? item.accentColorHex : "-",
        printfNumber("%.2f", item.centerY),
    };
    return joined(fields, "|");
}

std::optional<std::string> LookBrief::commonCaptionLook(const std::vector<OverlayItem>& captions) {
    if (captions.empty())
        return std::nullopt;
    std::map<std::string, std::size_t> counts;
    for (const OverlayItem& item : captions)
        ++counts[captionLookKey(item)];
    const std::string* best = nullptr;
    std::size_t bestCount = 0;
    for (const auto& [key, count] : counts) {
        if (count > bestCount) {
            best = &key;
            bestCount = count;
        }
    }
    return *best;
}

std::string LookBrief::captionLookTag(const OverlayItem& item, const std::optional<std::string>& common) {
    std::string out = " · id " + asciiLowercased(item.id.uuidString().substr(0, 8));
    if (common && captionLookKey(item) != *common)
        out += " · ลุคต่าง";
    const std::string text = item.displayText();
    const std::int64_t length = TitleText::utf16Length(text);
    std::vector<std::string> words;
    for (const auto& [range, colour] : item.resolvedWordColors(text)) {
        if (range.location < 0 || range.length < 0 || range.location > length || range.length > length - range.location)
            continue;
        words.push_back(TitleText::utf16Slice(text, range.location, range.end()) + "#" + colour);
        if (words.size() == 4)
            break;
    }
    if (!words.empty())
        out += " · สีคำ " + joined(words, " ");
    return out;
}

std::optional<std::string> LookBrief::captionLookLine(const std::vector<OverlayItem>& captions) {
    const std::optional<std::string> common = commonCaptionLook(captions);
    if (!common)
        return std::nullopt;
    const OverlayItem* first = nullptr;
    std::size_t others = 0;
    for (const OverlayItem& item : captions) {
        if (captionLookKey(item) != *common)
            ++others;
        else if (first == nullptr)
            first = &item;
    }
    const OverlayItem& r = *first;
    std::vector<std::string> entries;
    std::string look = (r.fontName.empty() ? "ฟอนต์ระบบ" : r.fontName) + printfNumber(" %.1f%%", r.fontSizePct * 100) +
                       " ตัว#" + r.fillColorHex;
    if (r.outlineWidthPct > 0.001)
        look += " ขอบ#" + r.outlineColorHex + " " + percent(r.outlineWidthPct) + "%";
    else
        look += " ไม่มีขอบ";
    if (r.hasShadow)
        look += " เงา";
    entries.push_back(std::move(look));
    if (r.emphasis == OverlayEmphasis::karaoke) {
        entries.push_back("คำที่พูด karaoke #" + r.highlightColorHex);
    } else if (r.emphasis == OverlayEmphasis::wordGrow) {
        const double scale = r.wordGrowScale.value_or(1.25);
        const std::string g = !std::isfinite(scale) ? "125" : scale <= 1.1 ? "110" : percent(std::min(scale, 1.5));
        std::string entry = "คำที่พูด wordGrow " + g + "%";
        if (r.wordGrowRecolor != false)
            entry += " #" + r.highlightColorHex;
        entries.push_back(std::move(entry));
    }
    if (r.titleStyle != TitleStyle::plain)
        entries.push_back("แถบ#" + r.accentColorHex);
    entries.push_back("สูง " + percent(r.centerY) + "%");
    for (const CaptionLook& named : CaptionLook::all()) {
        if (named.matches(r)) {
            entries.push_back("= " + named.id);
            break;
        }
    }
    if (others > 0)
        entries.push_back("ต่างจากนี้ " + std::to_string(others) + " บรรทัด (ติด ลุคต่าง)");
    return "ลุคซับ (ส่วนใหญ่): " + joined(entries, " · ");
}

} // namespace rediv
