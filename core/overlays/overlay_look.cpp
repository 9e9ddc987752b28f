#include "overlays/overlay_look.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/json_coding.h"
#include "base/unicode_text.h"
#include "base/url.h"
#include "timeline/timeline_document.h"

namespace rediv {

namespace {

bool coloursDiffer(const OverlayItem& a, const OverlayItem& b) {
    return a.fillColorHex != b.fillColorHex || a.outlineColorHex != b.outlineColorHex ||
           a.highlightColorHex != b.highlightColorHex;
}

std::string wordColorText(const OverlayWordColor& w) {
    return fmt::format("{}:{}:{}:{}:{}:{}", w.start, w.word, w.hex.value_or("-"), w.background.value_or("-"),
                       w.italic.value_or(false) ? "i" : "-", describeDouble(w.scale.value_or(1)));
}

} // namespace

void pinHandStyle(OverlayItem& item, const OverlayItem& was) {
    if (item.kind != OverlayKind::caption)
        return;
    if (coloursDiffer(item, was))
        item.userColours = true;
    if (item.fontName != was.fontName)
        item.userFont = true;
}

bool copyChangedLook(const OverlayItem& edited, const OverlayItem& was, OverlayItem& onto) {
    if (edited.titleStyle == TitleStyle::hookCard && was.titleStyle != TitleStyle::hookCard)
        return false;
    bool changed = false;
    // `==` of a number is false when either side is NaN, so a NaN is always copied.
    const auto copy = [&](auto OverlayItem::*field) {
        if (edited.*field == was.*field)
            return;
        onto.*field = edited.*field;
        changed = true;
    };
    copy(&OverlayItem::fontName);
    copy(&OverlayItem::fontSizePct);
    copy(&OverlayItem::fillColorHex);
    copy(&OverlayItem::outlineColorHex);
    copy(&OverlayItem::outlineWidthPct);
    copy(&OverlayItem::hasShadow);
    copy(&OverlayItem::titleStyle);
    copy(&OverlayItem::accentColorHex);
    copy(&OverlayItem::centerX);
    copy(&OverlayItem::centerY);
    copy(&OverlayItem::widthPct);
    copy(&OverlayItem::opacity);
    copy(&OverlayItem::fadeSeconds);
    copy(&OverlayItem::rotation);
    copy(&OverlayItem::highlightColorHex);
    copy(&OverlayItem::letterSpacing);
    copy(&OverlayItem::lineGap);
    copy(&OverlayItem::secondaryFontName);
    copy(&OverlayItem::inMotion);
    copy(&OverlayItem::outMotion);
    copy(&OverlayItem::emphasis);
    copy(&OverlayItem::motionSeconds);
    copy(&OverlayItem::pieceUnit);
    copy(&OverlayItem::pieceGapSeconds);
    copy(&OverlayItem::wordGrowScale);
    copy(&OverlayItem::wordGrowRecolor);
    if (onto.kind == OverlayKind::caption) {
        if (coloursDiffer(edited, was))
            onto.userColours = true;
        if (edited.fontName != was.fontName)
            onto.userFont = true;
    }
    return changed;
}

bool restyleOverlay(TimelineDocument& doc, const UUID& id, bool linkCaptions,
                    const std::function<void(OverlayItem&)>& edit) {
    const auto found =
        std::find_if(doc.overlays.begin(), doc.overlays.end(), [&](const OverlayItem& o) { return o.id == id; });
    if (found == doc.overlays.end())
        return false;
    if (found->kind != OverlayKind::caption || !linkCaptions) {
        edit(*found);
        return true;
    }
    const std::size_t index = static_cast<std::size_t>(found - doc.overlays.begin());
    const OverlayItem was = *found;
    edit(doc.overlays[index]);
    pinHandStyle(doc.overlays[index], was);
    const OverlayItem edited = doc.overlays[index];
    for (std::size_t i = 0; i < doc.overlays.size(); ++i) {
        if (i != index && doc.overlays[i].kind == OverlayKind::caption)
            (void)copyChangedLook(edited, was, doc.overlays[i]);
    }
    return true;
}

std::string displayName(const OverlayItem& item) {
    if (!item.label.empty())
        return item.label;
    if (item.kind != OverlayKind::image)
        return item.text.empty() ? "ตัวหนังสือ" : item.text;
    if (!item.imageURL)
        return "ภาพ";
    const URL url{*item.imageURL};
    std::string name = url.lastPathComponent();
    const std::string extension = url.pathExtension();
    if (!extension.empty())
        name.resize(name.size() - extension.size() - 1);
    return name;
}

std::optional<std::string> secondaryLine(const OverlayItem& item) {
    if (!item.secondaryText)
        return std::nullopt;
    std::string line(UnicodeText::trimmed(*item.secondaryText));
    if (line.empty())
        return std::nullopt;
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

double growLineReserve(const OverlayItem& item) {
    if (item.emphasis != OverlayEmphasis::wordGrow)
        return 0;
    return (item.wordGrowScaleValue() - 1) * 0.8;
}

std::vector<std::string> textLookFields(const OverlayItem& item) {
    std::string colours;
    if (item.wordColors) {
        for (const OverlayWordColor& w : *item.wordColors) {
            if (!colours.empty())
                colours += ',';
            colours += wordColorText(w);
        }
    }
    const double reserve = growLineReserve(item);
    return {item.text,
            item.fontName,
            describeDouble(item.fontSizePct),
            item.fillColorHex,
            item.outlineColorHex,
            describeDouble(item.outlineWidthPct),
            item.hasShadow ? "s" : "-",
            describeDouble(item.widthPct),
            std::string(rawValue(item.titleStyle)),
            item.accentColorHex,
            describeDouble(item.letterSpacing.value_or(0)),
            describeDouble(item.lineGap.value_or(0)),
            secondaryLine(item).value_or(""),
            item.secondaryFontName.value_or(""),
            colours,
            reserve > 0 ? fmt::format("grow{:.3f}", reserve) : ""};
}

} // namespace rediv
