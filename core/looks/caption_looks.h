#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "timeline/overlay_enums.h"

namespace rediv {

struct OverlayItem;
struct TimelineDocument;

// A named, ready-made dressing for captions. Colours are six hex digits.
struct CaptionLook {
    std::string id;
    std::string name;
    std::optional<std::string> fontName = "Kanit";
    std::string fill;
    std::string outline = "000000";
    double outlineWidth = 0.1; // in the unit of outlineWidthPct
    bool shadow = true;
    std::string highlight = "FFD60A";
    OverlayEmphasis emphasis = OverlayEmphasis::none;
    double growScale = 1.25;
    std::optional<std::string> strip; // a bar behind the text: the box style with this accent

    // The nine built-in looks, in their fixed order.
    static const std::vector<CaptionLook>& all();
    // Dresses the caption: the font only when the catalogue has it.
    void apply(OverlayItem& item) const;
    // Applying the look would change nothing.
    bool matches(const OverlayItem& item) const;

    friend bool operator==(const CaptionLook&, const CaptionLook&) = default;
};

enum class CaptionScope { all, one };

// Runs the change over every caption (or only the one with id `from`),
// keeping the hook card for the starting caption only and marking hand-set
// colours and fonts; how many captions changed.
std::size_t styleCaptions(TimelineDocument& doc, const UUID& from, CaptionScope scope,
                          const std::function<void(OverlayItem&)>& change);

} // namespace rediv
