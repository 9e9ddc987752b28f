#include "looks/text_look_apply.h"

#include <algorithm>
#include <cmath>

#include "editing/look_edit.h"
#include "looks/caption_looks.h"
#include "looks/look_fonts.h"
#include "looks/overlay_sizing.h"
#include "overlays/overlay_keys.h"
#include "overlays/title_style_apply.h"
#include "timeline/overlay_item.h"

namespace rediv {
namespace {

std::optional<double> spacing(double value) {
    if (!std::isfinite(value) || std::abs(value) < 0.001)
        return std::nullopt;
    return value;
}

bool keys(const OverlayItem& item, KeyframeProperty property) {
    return OverlayKeys::keyedProperties(item).contains(property);
}

double limited(double value, OverlaySizing::ClosedRange range) { return std::min(range.high, std::max(value, range.low)); }

} // namespace

double localLookTime(const OverlayItem& item, double t) {
    const double difference = t - item.start;
    return std::min(item.duration, std::max(0.0, std::isnan(difference) ? 0.0 : difference));
}

void placeWithinCanvas(OverlayItem& item, std::optional<double> x, std::optional<double> y, double t,
                       PixelSize canvas) {
    const double local = localLookTime(item, t);
    const PixelSize box = OverlaySizing::pictureBoxFraction(item, canvas).value_or(PixelSize{0, 0});
    const double newX = x ? limited(*x, OverlaySizing::sliderCentreRange(box.width))
                          : OverlayKeys::keyValue(item, KeyframeProperty::offsetX, local);
    const double newY = y ? limited(*y, OverlaySizing::sliderCentreRange(box.height))
                          : OverlayKeys::keyValue(item, KeyframeProperty::offsetY, local);
    OverlayKeys::place(item, newX, newY, t);
}

void applyTextLook(const TextLook& look, OverlayItem& item, std::optional<double> at, PixelSize canvas) {
    if (look.captionLook) {
        for (const CaptionLook& named : CaptionLook::all()) {
            if (named.id == *look.captionLook) {
                named.apply(item);
                break;
            }
        }
    }
    if (look.style)
        applyTitleStyle(*look.style, item, LookFonts::isAvailable);
    if (look.fontName)
        item.fontName = *look.fontName;
    if (look.sizePct)
        item.fontSizePct = *look.sizePct;
    if (look.fill)
        item.fillColorHex = *look.fill;
    if (look.outline) {
        item.outlineColorHex = *look.outline;
        if (item.kind == OverlayKind::caption && !look.outlineWidth && item.outlineWidthPct < 0.001)
            item.outlineWidthPct = 0.1;
    }
    if (look.outlineWidth)
        item.outlineWidthPct = *look.outlineWidth;
    if (look.accent)
        item.accentColorHex = *look.accent;
    if (look.highlight)
        item.highlightColorHex = *look.highlight;
    if (look.shadow)
        item.hasShadow = *look.shadow;
    if (look.letterSpacing)
        item.letterSpacing = spacing(*look.letterSpacing);
    if (look.lineGap)
        item.lineGap = spacing(*look.lineGap);
    if (look.wrapWidth)
        item.widthPct = *look.wrapWidth;
    if (look.strip) {
        if (!look.strip->empty()) {
            item.titleStyle = TitleStyle::box;
            item.accentColorHex = *look.strip;
        } else if (item.titleStyle == TitleStyle::box) {
            item.titleStyle = TitleStyle::plain;
        }
    }
    if (look.emphasis) {
        const OverlayEmphasis current = item.emphasis;
        if (*look.emphasis != OverlayEmphasis::none)
            item.emphasis = *look.emphasis;
        else if (current == OverlayEmphasis::karaoke || current == OverlayEmphasis::oneWord ||
                 current == OverlayEmphasis::wordGrow)
            item.emphasis = OverlayEmphasis::none;
    }
    if (look.growScale) {
        const double g = std::isfinite(*look.growScale) ? std::min(std::max(*look.growScale, 1.1), 1.5) : 1.25;
        item.wordGrowScale = std::abs(g - 1.25) < 0.001 ? std::nullopt : std::optional<double>(g);
    }
    if (look.motionSeconds)
        item.motionSeconds = *look.motionSeconds;

    const double t = at.value_or(item.start);
    const double local = localLookTime(item, t);
    if (look.x || look.y)
        placeWithinCanvas(item, look.x, look.y, t, canvas);
    if (look.rotation && item.canTilt()) {
        if (keys(item, KeyframeProperty::rotation))
            OverlayKeys::setKey(item, KeyframeProperty::rotation, local, *look.rotation);
        else
            item.setRotationDegrees(*look.rotation);
    }
    if (look.opacity) {
        if (keys(item, KeyframeProperty::opacity))
            OverlayKeys::setKey(item, KeyframeProperty::opacity, local, *look.opacity);
        else
            item.opacity = *look.opacity;
    }
    if (look.wordColors) {
        for (const TextLook::WordColour& entry : *look.wordColors) {
            const std::vector<TextRange> ranges = item.colourRanges(entry.word);
            if (ranges.empty())
                continue;
            item.setWordColor(entry.hex.empty() ? std::nullopt : std::optional<std::string>(entry.hex), ranges);
        }
    }
}

} // namespace rediv
