#include "timeline/overlay_item.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "base/url.h"
#include "timeline/word_grow_scale.h"

namespace rediv {

namespace {

constexpr std::array<std::string_view, 7> kImageExtensions{"png", "jpg", "jpeg", "heic", "gif", "tiff", "webp"};

std::optional<double> tinyAsNone(double value) {
    if (!std::isfinite(value) || std::fabs(value) < 0.001)
        return std::nullopt;
    return value;
}

} // namespace

OverlayItem OverlayItem::makeText(std::string text, double start, double duration) {
    OverlayItem item;
    item.kind = OverlayKind::text;
    item.text = std::move(text);
    item.start = start;
    item.duration = duration;
    item.centerX = 0.5;
    item.centerY = 0.5;
    item.widthPct = 0.86;
    return item;
}

bool OverlayItem::isImageExtension(std::string_view lowerCaseExtension) {
    return std::find(kImageExtensions.begin(), kImageExtensions.end(), lowerCaseExtension) != kImageExtensions.end();
}

bool OverlayItem::isImage(std::string_view url) {
    std::string extension = URL{std::string(url)}.pathExtension();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return isImageExtension(extension);
}

bool OverlayItem::canTilt() const {
    switch (kind) {
    case OverlayKind::image: return true;
    case OverlayKind::caption: return false;
    case OverlayKind::text: return titleStyle != TitleStyle::hookCard;
    }
    return false;
}

bool OverlayItem::hasMotion() const {
    return inMotion != OverlayMotion::none || outMotion != OverlayMotion::none || emphasis != OverlayEmphasis::none;
}

bool OverlayItem::usesPieces() const {
    if (kind == OverlayKind::image)
        return false;
    return isPerPiece(inMotion) || isPerPiece(outMotion) || isPerPiece(emphasis);
}

std::optional<double> OverlayItem::normalRotation(double degrees) {
    if (!std::isfinite(degrees))
        return std::nullopt;
    double r = std::fmod(degrees, 360.0);
    if (r > 180)
        r -= 360;
    else if (r <= -180)
        r += 360;
    if (std::fabs(r) < 0.05)
        return std::nullopt;
    return r;
}

void OverlayItem::setRotationDegrees(double degrees) { rotation = normalRotation(degrees); }
void OverlayItem::setLetterSpacingValue(double value) { letterSpacing = tinyAsNone(value); }
void OverlayItem::setLineGapValue(double value) { lineGap = tinyAsNone(value); }

double OverlayItem::wordGrowScaleValue() const { return WordGrow::clamp(wordGrowScale.value_or(WordGrow::defaultScale)); }

void OverlayItem::setWordGrowScaleValue(double value) {
    const double clamped = WordGrow::clamp(value);
    if (std::fabs(clamped - WordGrow::defaultScale) < 0.001)
        wordGrowScale.reset();
    else
        wordGrowScale = clamped;
}

void OverlayItem::setWordGrowChangesColor(bool changes) {
    if (changes)
        wordGrowRecolor.reset();
    else
        wordGrowRecolor = false;
}

} // namespace rediv
