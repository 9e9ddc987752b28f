#include "timeline/overlay_cutout.h"

#include <algorithm>

#include "base/url.h"
#include "timeline/overlay_item.h"
#include "timeline/record_json.h"

namespace rediv {

OverlayCutout OverlayCutout::make(std::string sourceURL, bool dieCut, double stroke, std::string colorHex,
                                  bool shadow) {
    OverlayCutout cutout;
    cutout.sourceURL = std::move(sourceURL);
    cutout.dieCut = dieCut;
    cutout.stroke = stroke;
    cutout.colorHex = std::move(colorHex);
    cutout.shadow = shadow;
    return cutout;
}

bool OverlayCutout::canCut(const std::optional<std::string>& url) {
    if (!url)
        return false;
    std::string extension = URL{*url}.pathExtension();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return OverlayItem::isImageExtension(extension) && extension != "gif" && extension != "webp";
}

void OverlayCutout::place(OverlayItem& item, double canvasWidth, double canvasHeight) const {
    const double w = item.widthPct;
    const double h = canvasWidth * w * sourceAspect / std::max(1.0, canvasHeight);
    item.centerX += (x + width / 2 - 0.5) * w;
    item.centerY += (y + height / 2 - 0.5) * h;
    item.widthPct = w * width;
}

void OverlayCutout::unplace(OverlayItem& item, double canvasWidth, double canvasHeight) const {
    if (!(width > 0))
        return;
    const double w = item.widthPct / width;
    const double h = canvasWidth * w * sourceAspect / std::max(1.0, canvasHeight);
    item.centerX -= (x + width / 2 - 0.5) * w;
    item.centerY -= (y + height / 2 - 0.5) * h;
    item.widthPct = w;
}

std::string_view OverlayCutout::styleLabel() const {
    if (dieCut)
        return "ไดคัท";
    if (shadow)
        return "ตัดพื้นหลัง + เงา";
    return "ตัดพื้นหลัง";
}

std::optional<ProductCutoutStyle> OverlayCutout::style() const {
    if (dieCut)
        return ProductCutoutStyle{stroke, colorHex, shadow};
    if (shadow)
        return ProductCutoutStyle{0, colorHex, true};
    return std::nullopt;
}

Result<OverlayCutout> JSONCoding<OverlayCutout>::decode(const JSONValue& json, const JSONDecoder&) {
    if (!json.isObject())
        return typeMismatch("OverlayCutout", json);
    OverlayCutout cutout;
    if (readURL(json, "sourceURL", cutout.sourceURL) != MemberRead::Ok)
        return Error::invalidInput("OverlayCutout: missing or unreadable \"sourceURL\"");
    // Every other key falls back to its default on any trouble; the readers
    // leave the default in place unless they succeed.
    (void)readBoolean(json, "dieCut", cutout.dieCut);
    (void)readNumber(json, "stroke", cutout.stroke);
    (void)readText(json, "colorHex", cutout.colorHex);
    (void)readBoolean(json, "shadow", cutout.shadow);
    (void)readNumber(json, "x", cutout.x);
    (void)readNumber(json, "y", cutout.y);
    (void)readNumber(json, "width", cutout.width);
    (void)readNumber(json, "height", cutout.height);
    (void)readNumber(json, "sourceAspect", cutout.sourceAspect);
    return cutout;
}

JSONValue JSONCoding<OverlayCutout>::encode(const OverlayCutout& cutout) {
    JSONValue::Object object;
    object["sourceURL"] = cutout.sourceURL;
    object["dieCut"] = cutout.dieCut;
    object["stroke"] = cutout.stroke;
    object["colorHex"] = cutout.colorHex;
    object["shadow"] = cutout.shadow;
    object["x"] = cutout.x;
    object["y"] = cutout.y;
    object["width"] = cutout.width;
    object["height"] = cutout.height;
    object["sourceAspect"] = cutout.sourceAspect;
    return object;
}

} // namespace rediv
