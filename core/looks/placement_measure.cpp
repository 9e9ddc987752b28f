#include "looks/overlay_placing.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "base/graphemes.h"
#include "base/unicode_text.h"
#include "timeline/overlay_item.h"
#include "timeline/title_text.h"

namespace rediv::OverlayPlacement {
namespace {

// The overlap of two rectangles; width and height are 0 or less when they
// do not meet.
Rect overlap(const Rect& a, const Rect& b) {
    const double x = std::max(a.x, b.x);
    const double y = std::max(a.y, b.y);
    return {x, y, std::min(a.x + a.width, b.x + b.width) - x, std::min(a.y + a.height, b.y + b.height) - y};
}

bool meets(const Rect& a, const Rect& b) {
    const Rect o = overlap(a, b);
    return o.width > 0 && o.height > 0;
}

double area(const Rect& r) { return r.width * r.height; }

double sharedArea(const Rect& a, const Rect& b) { return meets(a, b) ? area(overlap(a, b)) : 0; }

double weight(ZoneKind kind) {
    switch (kind) {
    case ZoneKind::mouth: return 10;
    case ZoneKind::face: return 4;
    case ZoneKind::subject: return 2.5;
    }
    return 0;
}

CaptionBandKey bandKey(const OverlayItem& caption) {
    return {caption.fontName,       caption.fontSizePct, caption.widthPct,   caption.centerX, caption.centerY,
            std::string(rawValue(caption.titleStyle)), caption.outlineWidthPct, caption.hasShadow};
}

} // namespace

bool isPlaceable(const OverlayItem& item) {
    return item.kind == OverlayKind::text && item.titleStyle != TitleStyle::hookCard &&
           !UnicodeText::trimmed(item.text).empty();
}

bool isSticker(const OverlayItem& item) {
    return item.kind == OverlayKind::text && item.titleStyle == TitleStyle::plain &&
           std::string_view(item.label).starts_with("สติกเกอร์");
}

std::optional<Rect> inkBox(const OverlayItem& item, double canvasWidth, double canvasHeight) {
    const double lines = static_cast<double>(std::max<std::size_t>(TitleText::lines(item.text).size(), 1));
    const double w = canvasWidth * item.widthPct;
    const double h = std::min(canvasWidth, canvasHeight) * item.fontSizePct * 1.3 * lines;
    // A NaN size passes "w <= 0"; only finite positive sizes make a box.
    if (!std::isfinite(w) || !std::isfinite(h) || !(w > 0) || !(h > 0))
        return std::nullopt;
    const Rect box{canvasWidth * item.centerX - w / 2, canvasHeight * item.centerY - h / 2, w, h};
    if (!std::isfinite(box.x) || !std::isfinite(box.y))
        return std::nullopt;
    return box;
}

std::vector<TimedBox> obstacleBoxes(const std::vector<OverlayItem>& items, double canvasWidth, double canvasHeight) {
    std::unordered_map<CaptionBandKey, const OverlayItem*> longest;
    std::unordered_map<CaptionBandKey, std::size_t> longestCount;
    for (const OverlayItem& item : items) {
        if (item.kind != OverlayKind::caption)
            continue;
        const CaptionBandKey key = bandKey(item);
        const std::size_t count = Graphemes::count(item.text);
        auto found = longest.find(key);
        if (found == longest.end() || count > longestCount[key]) {
            longest[key] = &item;
            longestCount[key] = count;
        }
    }
    std::unordered_map<CaptionBandKey, std::optional<Rect>> bands;
    std::vector<TimedBox> boxes;
    for (const OverlayItem& item : items) {
        std::optional<Rect> box;
        if (item.kind == OverlayKind::caption) {
            const CaptionBandKey key = bandKey(item);
            auto cached = bands.find(key);
            if (cached == bands.end())
                cached = bands.emplace(key, inkBox(*longest[key], canvasWidth, canvasHeight)).first;
            box = cached->second;
        } else {
            box = inkBox(item, canvasWidth, canvasHeight);
        }
        if (box)
            boxes.push_back({*box, item.start, item.start + item.duration});
    }
    return boxes;
}

double unsafe(const Rect& rect, bool rail) {
    const double a = area(rect);
    if (!(a > 0))
        return 0;
    double u = meets(rect, safeArea) ? 1 - sharedArea(rect, safeArea) / a : 1;
    if (rail && meets(rect, rightRail))
        u += 0.25 * sharedArea(rect, rightRail) / a;
    return u;
}

Cost cost(const Rect& rect, const std::vector<std::vector<Zone>>& samples, const std::vector<Rect>& texts, bool rail) {
    constexpr std::size_t kinds = 3;
    double sums[kinds] = {0, 0, 0};
    double largest[kinds] = {0, 0, 0};
    for (const std::vector<Zone>& frame : samples) {
        double values[kinds] = {0, 0, 0};
        for (const Zone& zone : frame) {
            if (!(zone.rect.width > 0) || !(zone.rect.height > 0) || !meets(rect, zone.rect))
                continue;
            values[static_cast<std::size_t>(zone.kind)] += weight(zone.kind) * sharedArea(rect, zone.rect) / area(zone.rect);
        }
        for (std::size_t k = 0; k < kinds; ++k) {
            sums[k] += values[k];
            largest[k] = std::max(largest[k], values[k]);
        }
    }
    Cost result;
    if (!samples.empty()) {
        const auto n = static_cast<double>(samples.size());
        auto component = [&](ZoneKind kind) {
            const auto k = static_cast<std::size_t>(kind);
            return 0.5 * (sums[k] / n) + 0.5 * largest[k];
        };
        result.mouth = component(ZoneKind::mouth);
        result.face = component(ZoneKind::face);
        result.subject = component(ZoneKind::subject);
    }
    for (const Rect& t : texts) {
        const Rect grown{t.x - 0.015, t.y - 0.015, t.width + 0.03, t.height + 0.03};
        const double m = std::min(area(t), area(rect));
        if (meets(rect, grown) && m > 0)
            result.text += 6 * sharedArea(rect, grown) / m;
    }
    result.unsafe = 20 * unsafe(rect, rail);
    return result;
}

std::vector<std::string> reasons(const Cost& before, const Cost& after) {
    std::vector<std::string> found;
    auto add = [&](double was, double now, const char* text) {
        if (was > 0.05 && was > now)
            found.emplace_back(text);
    };
    add(before.mouth, after.mouth, "หลบปาก");
    add(before.face, after.face, "หลบหน้า");
    add(before.text, after.text, "หลบตัวหนังสือ/ซับ");
    add(before.subject, after.subject, "หลบของที่โชว์");
    add(before.unsafe, after.unsafe, "เข้าขอบปลอดภัยของแอปโซเชียล");
    if (found.empty())
        found.emplace_back("ลดการบัง");
    return found;
}

} // namespace rediv::OverlayPlacement
